// Enumerator of a CBaseFilter's pins; holds a reference on the filter and
// reads the pin set under the filter lock at each step, so pins a filter adds
// meanwhile are seen.
#ifndef TAVELLO_DSHOW_ENUM_PINS_H
#define TAVELLO_DSHOW_ENUM_PINS_H

#include "base_filter.h"

class CEnumPins : public CUnknown, public IEnumPins {
public:
    CEnumPins(CBaseFilter *filter, int position = 0);
    ~CEnumPins() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    HRESULT Next(ULONG count, IPin **pins, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumPins **clone) override;

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IEnumPins *>(this); }

private:
    CBaseFilter *m_pFilter; // referenced
    int m_position;
};

#endif
