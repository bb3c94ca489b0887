// The pin connection protocol: agreeing on a media type and holding the peer.
#include "base_pin.h"
#include "class_factory.h"
#include "enumerators.h"

#include <cwchar>

namespace {

// A GUID_NULL in one of these three fields leaves that part of the type open, which makes the type
// partial.
bool FullySpecified(const CMediaType &mt) {
    return mt.majortype != GUID_NULL && mt.subtype != GUID_NULL && mt.formattype != GUID_NULL;
}

} // namespace

CBasePin::CBasePin(const WCHAR *objectName, CBaseFilter *filter, CCritSec *lock, HRESULT *,
                   const WCHAR *pinName, PIN_DIRECTION dir)
    : m_name(pinName != nullptr ? pinName : L""),
      m_objectName(objectName != nullptr ? objectName : L""), m_pFilter(filter), m_pLock(lock),
      m_dir(dir) {}

CBasePin::~CBasePin() {
    if (m_Connected != nullptr) {
        m_Connected->Release();
    }
}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IPin) {
        return GetInterface(static_cast<IPin *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// A pin has no count of its own: a reference to it keeps the whole filter alive, and with it the
// pin.
ULONG CBasePin::NonDelegatingAddRef() {
    return m_pFilter->AddRef();
}

ULONG CBasePin::NonDelegatingRelease() {
    return m_pFilter->Release();
}

bool CBasePin::IsStopped() const {
    return m_pFilter->IsStopped();
}

// Both ends pass through this check, Connect on the one side and ReceiveConnection on the other,
// so a connection is only made between unconnected pins of stopped filters.
HRESULT CBasePin::CanConnect() const {
    if (m_Connected != nullptr) {
        return VFW_E_ALREADY_CONNECTED;
    }
    return IsStopped() ? S_OK : VFW_E_NOT_STOPPED;
}

HRESULT CBasePin::Connect(IPin *receivePin, const AM_MEDIA_TYPE *pmt) {
    if (receivePin == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    HRESULT hr = CanConnect();
    if (FAILED(hr)) {
        return hr;
    }
    // Without a type from the caller the partial type stays as constructed, and the pins' own
    // lists supply the candidates.
    CMediaType partial;
    if (pmt != nullptr) {
        partial = *pmt;
    }
    return AgreeMediaType(receivePin, &partial);
}

// A full type gets exactly one attempt, and its error goes back to the caller. A partial type is
// tried against the lists of both pins; errors of single candidates are dropped, and the caller
// sees VFW_E_NO_ACCEPTABLE_TYPES if none works.
HRESULT CBasePin::AgreeMediaType(IPin *receivePin, const CMediaType *pmt) {
    if (FullySpecified(*pmt)) {
        return AttemptConnection(receivePin, pmt);
    }
    // The receiving pin's preferences first, then this pin's own.
    IPin *sides[2] = {receivePin, this};
    for (IPin *side : sides) {
        IEnumMediaTypes *types = nullptr;
        if (SUCCEEDED(side->EnumMediaTypes(&types)) && types != nullptr) {
            HRESULT hr = TryMediaTypes(receivePin, pmt, types);
            types->Release();
            if (SUCCEEDED(hr)) {
                return hr;
            }
        }
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT CBasePin::TryMediaTypes(IPin *receivePin, const CMediaType *partial,
                                IEnumMediaTypes *types) {
    AM_MEDIA_TYPE *fetched = nullptr;
    ULONG count = 0;
    while (types->Next(1, &fetched, &count) == S_OK && count == 1) {
        // Copied and freed at once, so no path out of the loop has to free the fetched type.
        CMediaType candidate(*fetched);
        DeleteMediaType(fetched);
        if (candidate.MatchesPartial(partial) &&
            SUCCEEDED(AttemptConnection(receivePin, &candidate))) {
            return S_OK;
        }
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

// Runs the connecting side: check the peer, check the type, hold the peer, set the type, let the
// peer accept, then complete. It may run many times for one Connect, once per candidate, so each
// failure has to leave the pin unconnected for the next try.
HRESULT CBasePin::AttemptConnection(IPin *receivePin, const CMediaType *pmt) {
    HRESULT hr = CheckConnect(receivePin);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(pmt);
    // CheckMediaType may refuse with S_FALSE, which is a success code; it is turned into an error,
    // or callers testing SUCCEEDED would take the refusal for a connection.
    if (hr != S_OK) {
        BreakConnect();
        return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Set before SetMediaType and CompleteConnect, so that overrides of those can already use the
    // peer.
    m_Connected = receivePin;
    m_Connected->AddRef();
    hr = SetMediaType(pmt);
    if (SUCCEEDED(hr)) {
        hr = receivePin->ReceiveConnection(this, pmt);
        if (SUCCEEDED(hr)) {
            hr = CompleteConnect(receivePin);
            if (SUCCEEDED(hr)) {
                return S_OK;
            }
            // The peer has accepted by now and holds this pin, so it must be told to let go. When
            // ReceiveConnection itself fails this is not needed, as that call undoes its own side.
            receivePin->Disconnect();
        }
    }
    ClearConnection();
    return hr;
}

// The accepting side of AttemptConnection, with the same steps and the same clean-up, but without
// a call back to the connector's ReceiveConnection. It locks and checks its own filter, as the two
// pins belong to different filters.
HRESULT CBasePin::ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *pmt) {
    if (connector == nullptr || pmt == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    HRESULT hr = CanConnect();
    if (FAILED(hr)) {
        return hr;
    }
    hr = CheckConnect(connector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    CMediaType mt(*pmt);
    hr = CheckMediaType(&mt);
    if (hr != S_OK) {
        BreakConnect();
        return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
    }
    m_Connected = connector;
    m_Connected->AddRef();
    hr = SetMediaType(&mt);
    if (SUCCEEDED(hr)) {
        hr = CompleteConnect(connector);
        if (SUCCEEDED(hr)) {
            return S_OK;
        }
    }
    ClearConnection();
    return hr;
}

void CBasePin::ClearConnection() {
    // Called before the peer is released, so an override can still reach it through m_Connected.
    BreakConnect();
    if (m_Connected != nullptr) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
}

// Undoes this end only; the peer keeps its reference until its own Disconnect is called. A pin
// that is not connected gives S_FALSE, which is no failure.
HRESULT CBasePin::Disconnect() {
    CAutoLock lock(m_pLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    if (m_Connected == nullptr) {
        return S_FALSE;
    }
    ClearConnection();
    return S_OK;
}

HRESULT CBasePin::ConnectedTo(IPin **pin) {
    if (pin == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    *pin = m_Connected;
    if (m_Connected == nullptr) {
        return VFW_E_NOT_CONNECTED;
    }
    // The caller gets a reference of its own and has to release it.
    m_Connected->AddRef();
    return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE *pmt) {
    if (pmt == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    if (m_Connected == nullptr) {
        *pmt = CMediaType();
        pmt->lSampleSize = 0;
        return VFW_E_NOT_CONNECTED;
    }
    // The caller gets a copy with its own format block and has to free it.
    return CopyMediaType(pmt, &m_mt);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO *info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    info->pFilter = m_pFilter;
    // The pointer in info counts as a reference, which the caller must release.
    m_pFilter->AddRef();
    info->dir = m_dir;
    // The name is cut to MAX_PIN_NAME - 1 characters to leave room for the terminator.
    size_t length = m_name.size() < MAX_PIN_NAME - 1 ? m_name.size() : MAX_PIN_NAME - 1;
    wmemcpy(info->achName, m_name.c_str(), length);
    info->achName[length] = L'\0';
    return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION *dir) {
    if (dir == nullptr) {
        return E_POINTER;
    }
    *dir = m_dir;
    return S_OK;
}

HRESULT CBasePin::QueryId(LPWSTR *id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    // Counts the terminator: a name of 5 characters takes 6 WCHARs. The caller frees the text with
    // CoTaskMemFree.
    size_t bytes = (m_name.size() + 1) * sizeof(WCHAR);
    *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*id == nullptr) {
        return E_OUTOFMEMORY;
    }
    wmemcpy(*id, m_name.c_str(), m_name.size() + 1);
    return S_OK;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE *pmt) {
    if (pmt == nullptr) {
        return E_POINTER;
    }
    CMediaType mt(*pmt);
    // Errors from the check also become S_FALSE: the question was answered, and the answer is no.
    return CheckMediaType(&mt) == S_OK ? S_OK : S_FALSE;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes **types) {
    if (types == nullptr) {
        return E_POINTER;
    }
    auto *enumerator = new (std::nothrow) CEnumMediaTypes(this);
    if (enumerator == nullptr) {
        *types = nullptr;
        return E_OUTOFMEMORY;
    }
    return GetInterface(static_cast<IEnumMediaTypes *>(enumerator),
                        reinterpret_cast<void **>(types));
}

HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    m_tStart = start;
    m_tStop = stop;
    m_dRate = rate;
    return S_OK;
}

HRESULT CBasePin::GetMediaType(int, CMediaType *) {
    // The base class offers no types. This is a success code, so a caller must compare with S_OK
    // and not use SUCCEEDED.
    return VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::SetMediaType(const CMediaType *pmt) {
    m_mt = *pmt;
    return S_OK;
}

// An output connects only to an input. An override that adds checks should call this one too, or
// two pins of the same direction could be joined.
HRESULT CBasePin::CheckConnect(IPin *pin) {
    PIN_DIRECTION peerDirection;
    HRESULT hr = pin->QueryDirection(&peerDirection);
    if (FAILED(hr)) {
        return hr;
    }
    return peerDirection == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

// Overrides must cope with a pin that was never connected, since AttemptConnection and
// ReceiveConnection also call this when CheckConnect or CheckMediaType refuses.
HRESULT CBasePin::BreakConnect() {
    return S_OK;
}

// The last step on both sides; a failure returned by an override undoes the connection.
HRESULT CBasePin::CompleteConnect(IPin *) {
    return S_OK;
}

HRESULT CBasePin::Run(REFERENCE_TIME) {
    return S_OK;
}
