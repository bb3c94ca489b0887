// Media-type enumeration of a CBasePin.
#include "enum_media_types.h"

// Walks a pin's preferred media types by position, asking GetMediaType afresh for each instead of
// keeping a list. The pin is referenced for the enumerator's lifetime, which keeps its owning
// filter alive. Clones start at the current position and then move independently.
CEnumMediaTypes::CEnumMediaTypes(CBasePin *pin, int position) : m_pPin(pin), m_position(position) {
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() {
    m_pPin->Release();
}

HRESULT CEnumMediaTypes::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IEnumMediaTypes) {
        return GetInterface(static_cast<IEnumMediaTypes *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched) {
    // With a count of 1 the return code alone tells whether a type was stored, so fetched may be
    // null.
    if (types == nullptr || (count > 1 && fetched == nullptr)) {
        return E_POINTER;
    }
    ULONG taken = 0;
    while (taken < count) {
        CMediaType mt;
        if (m_pPin->GetMediaType(m_position, &mt) != S_OK) {
            break;
        }
        ++m_position;
        AM_MEDIA_TYPE *copy = CreateMediaType(&mt);
        if (copy == nullptr) {
            break;
        }
        types[taken++] = copy;
    }
    if (fetched != nullptr) {
        *fetched = taken;
    }
    // Asking for 3 when 2 remain stores 2 and returns S_FALSE.
    return taken == count ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Skip(ULONG count) {
    m_position += static_cast<int>(count);
    return S_OK;
}

HRESULT CEnumMediaTypes::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT CEnumMediaTypes::Clone(IEnumMediaTypes **clone) {
    if (clone == nullptr) {
        return E_POINTER;
    }
    auto *copy = new (std::nothrow) CEnumMediaTypes(m_pPin, m_position);
    if (copy == nullptr) {
        *clone = nullptr;
        return E_OUTOFMEMORY;
    }
    // The copy's count is still 0; this takes the first reference, which the caller owns.
    return GetInterface(static_cast<IEnumMediaTypes *>(copy), reinterpret_cast<void **>(clone));
}
