// Pin enumeration of a CBaseFilter, and media type enumeration of a pin.
#include "enumerators.h"

#include "base_pin.h"

// Walks a filter's pins, or a pin's media types, as a COM enumerator that is just an index into
// its owner. Each enumerator references its owner from constructor to destructor, so the owner
// outlives it. Next reads from the owner at the current index and moves on, Reset returns to 0,
// and Clone makes a second enumerator with its own index and its own reference. The pin walk takes
// the filter's lock while it reads; the media type walk takes no lock and learns where the list
// ends only by asking the pin.
CEnumPins::CEnumPins(CBaseFilter *filter, int position) : m_pFilter(filter), m_position(position) {
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() {
    m_pFilter->Release();
}

HRESULT CEnumPins::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IEnumPins) {
        return GetInterface(static_cast<IEnumPins *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CEnumPins::Next(ULONG count, IPin **pins, ULONG *fetched) {
    // Without fetched the caller has only the return code, which tells one pin from none but could
    // not tell how many of several arrived.
    if (pins == nullptr || (count > 1 && fetched == nullptr)) {
        return E_POINTER;
    }
    ULONG taken = 0;
    {
        CAutoLock lock(m_pFilter->FilterLock());
        while (taken < count && m_position < m_pFilter->GetPinCount()) {
            CBasePin *pin = m_pFilter->GetPin(m_position++);
            // An empty slot uses up an index but no place in the output, so the pins handed out
            // stay contiguous.
            if (pin != nullptr) {
                pins[taken] = pin;
                pin->AddRef();
                ++taken;
            }
        }
    }
    if (fetched != nullptr) {
        *fetched = taken;
    }
    return taken == count ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Skip(ULONG count) {
    CAutoLock lock(m_pFilter->FilterLock());
    int remaining = m_pFilter->GetPinCount() - m_position;
    // With 3 pins and the index at 2, skipping 2 finds 1 remaining: the index stops at 3 and the
    // result is S_FALSE.
    if (static_cast<LONG>(count) > remaining) {
        m_position += remaining;
        return S_FALSE;
    }
    m_position += static_cast<int>(count);
    return S_OK;
}

HRESULT CEnumPins::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT CEnumPins::Clone(IEnumPins **clone) {
    if (clone == nullptr) {
        return E_POINTER;
    }
    auto *copy = new (std::nothrow) CEnumPins(m_pFilter, m_position);
    if (copy == nullptr) {
        *clone = nullptr;
        return E_OUTOFMEMORY;
    }
    return GetInterface(static_cast<IEnumPins *>(copy), reinterpret_cast<void **>(clone));
}

// Media-type enumeration of a CBasePin.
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
    if (types == nullptr || (count > 1 && fetched == nullptr)) {
        return E_POINTER;
    }
    ULONG taken = 0;
    while (taken < count) {
        CMediaType mt;
        // Any result but S_OK ends the list, and the index stays put, so a later call asks for the
        // same position again.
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
    return taken == count ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Skip(ULONG count) {
    // The end is not checked here; an index past the last type shows up as S_FALSE from the
    // following Next.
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
    return GetInterface(static_cast<IEnumMediaTypes *>(copy), reinterpret_cast<void **>(clone));
}
