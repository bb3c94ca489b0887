// The enumerators of a filter's pins and of a pin's media types.
#ifndef TAVELLO_DSHOW_ENUMERATORS_H
#define TAVELLO_DSHOW_ENUMERATORS_H

#include "base_filter.h"
#include "base_pin.h"

// Enumerator of a CBaseFilter's pins; holds a reference on the filter and
// reads the pin set under the filter lock at each step, so pins a filter adds
// meanwhile are seen.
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

// Enumerator of a CBasePin's preferred media types (its GetMediaType);
// holds a reference on the pin.
class CEnumMediaTypes : public CUnknown, public IEnumMediaTypes {
public:
    CEnumMediaTypes(CBasePin *pin, int position = 0);
    ~CEnumMediaTypes() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    HRESULT Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumMediaTypes **clone) override;

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IEnumMediaTypes *>(this); }

private:
    CBasePin *m_pPin; // referenced
    int m_position;
};

#endif
