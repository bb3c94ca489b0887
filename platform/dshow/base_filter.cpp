// State changes, clock and graph membership of a filter.
#include "base_filter.h"
#include "base_pin.h"
#include "class_factory.h"
#include "enumerators.h"

#include <cwchar>

namespace {

// Cuts a name that is too long and always ends it: with capacity 4, "abcdef" becomes "abc". The
// capacity must be at least 1, as capacity - 1 would wrap at 0.
void CopyName(WCHAR *target, size_t capacity, const std::wstring &name) {
    size_t length = name.size() < capacity - 1 ? name.size() : capacity - 1;
    wmemcpy(target, name.c_str(), length);
    target[length] = L'\0';
}

} // namespace

CBaseFilter::CBaseFilter(const WCHAR *objectName, CCritSec *lock, REFCLSID clsid)
    : m_pLock(lock), m_clsid(clsid), m_objectName(objectName != nullptr ? objectName : L"") {}

CBaseFilter::~CBaseFilter() {
    if (m_pClock != nullptr) {
        m_pClock->Release();
    }
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    // IBaseFilter derives from IMediaFilter and that from IPersist, so one pointer serves all
    // three.
    if (riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist) {
        return GetInterface(static_cast<IBaseFilter *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBaseFilter::GetClassID(CLSID *clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = m_clsid;
    return S_OK;
}

HRESULT CBaseFilter::Stop() {
    CAutoLock lock(m_pLock);
    HRESULT result = S_OK;
    if (m_State != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin *pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                HRESULT hr = pin->Inactive();
                // A pin that fails does not end the loop: the other connected pins are still made
                // inactive, the first failure is returned, and the state becomes stopped either
                // way.
                if (FAILED(hr) && SUCCEEDED(result)) {
                    result = hr;
                }
            }
        }
    }
    m_State = State_Stopped;
    return result;
}

HRESULT CBaseFilter::Pause() {
    CAutoLock lock(m_pLock);
    // Pins are activated only on the way up from stopped; pausing a running filter changes just
    // the state.
    if (m_State == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin *pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                HRESULT hr = pin->Active();
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
    }
    m_State = State_Paused;
    return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
    CAutoLock lock(m_pLock);
    // Stored before any pin starts, so a streaming thread that Active sets going already subtracts
    // the new start in StreamTime.
    m_tStart = start;
    if (m_State == State_Stopped) {
        // Pause takes the filter lock again, which works because the lock is re-entrant.
        HRESULT hr = Pause();
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (m_State != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin *pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                HRESULT hr = pin->Run(start);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

// The timeout is ignored: a state change is carried out under the lock, so the answer is ready as
// soon as the lock is free.
HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE *state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    *state = m_State;
    return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock *clock) {
    CAutoLock lock(m_pLock);
    // The new clock is referenced before the old one is released, so setting the same clock again
    // cannot drop its last reference.
    if (clock != nullptr) {
        clock->AddRef();
    }
    if (m_pClock != nullptr) {
        m_pClock->Release();
    }
    m_pClock = clock;
    return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock **clock) {
    if (clock == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    *clock = m_pClock;
    // The caller gets a reference of its own to release. Without a clock the result is null and
    // still S_OK.
    if (m_pClock != nullptr) {
        m_pClock->AddRef();
    }
    return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins **pins) {
    if (pins == nullptr) {
        return E_POINTER;
    }
    // The non-throwing new turns a lack of memory into an HRESULT, as no exception may cross a COM
    // interface.
    auto *enumerator = new (std::nothrow) CEnumPins(this);
    if (enumerator == nullptr) {
        *pins = nullptr;
        return E_OUTOFMEMORY;
    }
    return GetInterface(static_cast<IEnumPins *>(enumerator), reinterpret_cast<void **>(pins));
}

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin **pin) {
    if (id == nullptr || pin == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    for (int i = 0; i < GetPinCount(); ++i) {
        CBasePin *candidate = GetPin(i);
        // A pin's id is its name, the same text that CBasePin::QueryId hands out.
        if (candidate != nullptr && candidate->Name() == id) {
            return GetInterface(static_cast<IPin *>(candidate), reinterpret_cast<void **>(pin));
        }
    }
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO *info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    CopyName(info->achName, MAX_FILTER_NAME, m_name);
    info->pGraph = m_pGraph;
    // The caller has to release pGraph when it is not null.
    if (m_pGraph != nullptr) {
        m_pGraph->AddRef();
    }
    return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph *graph, LPCWSTR name) {
    CAutoLock lock(m_pLock);
    m_pGraph = graph;
    IMediaEventSink *sink = nullptr;
    if (graph != nullptr &&
        SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void **>(&sink)))) {
        // Held without a reference, like the graph itself.
        sink->Release();
    }
    // A null graph means the filter is leaving; the sink is then cleared too, and NotifyEvent
    // answers E_NOTIMPL from then on.
    m_pSink.store(sink);
    m_name = name != nullptr ? name : L"";
    return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(LONG code, intptr_t param1, intptr_t param2) {
    // Loaded once, so the pointer tested is the pointer called even if JoinFilterGraph changes it
    // meanwhile. No lock is taken, so a streaming thread can report an event while Stop holds the
    // filter lock.
    IMediaEventSink *sink = m_pSink.load();
    if (sink == nullptr) {
        return E_NOTIMPL;
    }
    return sink->Notify(code, param1, param2);
}

HRESULT CBaseFilter::StreamTime(REFERENCE_TIME &time) {
    if (m_pClock == nullptr) {
        return VFW_E_NO_CLOCK;
    }
    HRESULT hr = m_pClock->GetTime(&time);
    if (SUCCEEDED(hr)) {
        // In units of 100 ns: a clock at 10,500,000 and a start of 10,000,000 give 500,000, or 50
        // ms. Before the start time is reached the result is negative.
        time -= m_tStart;
    }
    return hr;
}

// Paused counts as active, as the pins are activated by Pause already.
bool CBaseFilter::IsActive() {
    CAutoLock lock(m_pLock);
    return m_State != State_Stopped;
}

bool CBaseFilter::IsStopped() {
    CAutoLock lock(m_pLock);
    return m_State == State_Stopped;
}
