// Enumerator of a CBasePin's preferred media types (its GetMediaType);
// holds a reference on the pin.
#ifndef TAVELLO_DSHOW_ENUM_MEDIA_TYPES_H
#define TAVELLO_DSHOW_ENUM_MEDIA_TYPES_H

#include "base_pin.h"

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
