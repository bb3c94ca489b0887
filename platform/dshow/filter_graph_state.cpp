// The graph manager's state changes, its choice of clock and its own clock.
#include "filter_graph.h"
#include "pin_walk.h"

#include <algorithm>
#include <chrono>

namespace tavello::dshow {
namespace {

// Stream time 0 lies this far ahead of the Run call, so every filter is
// running before the first sample is due.
constexpr REFERENCE_TIME kRunDelay = 20 * MILLISECONDS;

// The filters fed by the filter's connected output pins.
std::vector<IBaseFilter *> FedFilters(IBaseFilter *filter) {
    std::vector<IBaseFilter *> fed;
    ForEachPin(filter, [&fed](IPin *pin) {
        ComPtr<IPin> peer = HasDirection(pin, PINDIR_OUTPUT) ? PeerOf(pin) : ComPtr<IPin>();
        if (ComPtr<IBaseFilter> downstream =
                peer ? FilterOfPin(peer.Get()) : ComPtr<IBaseFilter>()) {
            // The plain pointer is used only for comparison by DownstreamFirst. A filter fed
            // through two pins appears twice, which does no harm there.
            fed.push_back(downstream.Get()); // held by the graph
        }
        return true;
    });
    return fed;
}

} // namespace

// Repeatedly takes the first pending filter whose fed filters are already placed. For a source,
// decoder and renderer added in that order, the passes pick the renderer, then the decoder, then
// the source. The returned pointers carry no references, so they hold good only while m_filters is
// unchanged.
std::vector<IBaseFilter *> CFilterGraph::DownstreamFirst() {
    std::vector<IBaseFilter *> pending;
    for (const Entry &entry : m_filters) {
        pending.push_back(entry.filter);
    }
    std::vector<IBaseFilter *> ordered;
    auto isOrdered = [&ordered](IBaseFilter *filter) {
        return std::find(ordered.begin(), ordered.end(), filter) != ordered.end();
    };
    while (!pending.empty()) {
        auto ready = std::find_if(pending.begin(), pending.end(), [&](IBaseFilter *filter) {
            std::vector<IBaseFilter *> fed = FedFilters(filter);
            return std::all_of(fed.begin(), fed.end(), [&](IBaseFilter *downstream) {
                // A fed filter outside the graph will never be placed, so waiting for it would
                // hold this one back for good.
                return isOrdered(downstream) || !Contains(downstream);
            });
        });
        // A cycle cannot be ordered; take the filters as they come.
        auto next = ready != pending.end() ? ready : pending.begin();
        ordered.push_back(*next);
        pending.erase(next);
    }
    return ordered;
}

// Starts from the graph's own clock and switches to the one set by SetSyncSource only if a filter
// in the graph offers that same pointer and has a connected pin. An audio renderer's clock is thus
// passed over while the renderer is unconnected.
void CFilterGraph::ChooseClock() {
    ComPtr<IReferenceClock> chosen = m_ownClock;
    if (m_syncSource) {
        for (const Entry &entry : m_filters) {
            ComPtr<IReferenceClock> offered;
            entry.filter->QueryInterface(
                IID_IReferenceClock, reinterpret_cast<void **>(offered.ReleaseAndGetAddressOf()));
            if (offered.Get() == m_syncSource.Get() && HasConnectedPin(entry.filter)) {
                chosen = m_syncSource;
                break;
            }
        }
    }
    // Recorded as well as handed out, because AddFilter gives this clock to filters that arrive
    // later and Run reads the time from it.
    m_clockInUse = chosen;
    for (const Entry &entry : m_filters) {
        entry.filter->SetSyncSource(m_clockInUse.Get());
    }
}

bool CFilterGraph::OwnClockInUse() {
    // No clock chosen yet counts as the graph's own.
    return !m_clockInUse || m_clockInUse.Get() == m_ownClock.Get();
}

HRESULT CFilterGraph::Pause() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The choice is made when leaving the stopped state; going from running to paused keeps the
    // clock, so the time base does not change in mid-stream.
    if (m_state == State_Stopped || !m_clockInUse) {
        ChooseClock();
    }
    HRESULT result = S_OK;
    for (IBaseFilter *filter : DownstreamFirst()) {
        HRESULT hr = filter->Pause();
        // A failing filter does not stop the loop: the rest are still paused, the first error is
        // returned, and the graph counts as paused either way. Run and Stop treat errors in the
        // same manner.
        if (FAILED(hr) && SUCCEEDED(result)) {
            result = hr;
        }
    }
    m_state = State_Paused;
    return result;
}

HRESULT CFilterGraph::Run(REFERENCE_TIME start) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    HRESULT result = S_OK;
    if (m_state == State_Stopped) {
        // Filters go through the paused state before running. Pause takes m_lock again, which
        // works because the mutex is recursive.
        result = Pause();
    }
    for (IBaseFilter *filter : DownstreamFirst()) {
        HRESULT hr = filter->Run(start);
        if (FAILED(hr) && SUCCEEDED(result)) {
            result = hr;
        }
    }
    m_state = State_Running;
    return result;
}

HRESULT CFilterGraph::Run() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Running again would give the filters a new start time and so shift stream time; the overload
    // that takes a start does not make this check.
    if (m_state == State_Running) {
        return S_OK;
    }
    HRESULT result = S_OK;
    if (m_state == State_Stopped || !m_clockInUse) {
        result = Pause();
    }
    REFERENCE_TIME now = 0;
    m_clockInUse->GetTime(&now);
    // Pausing comes before the clock is read, so the time it takes does not eat into the delay.
    // The state is paused by now, so the overload does not pause a second time.
    HRESULT hr = Run(now + kRunDelay);
    return FAILED(result) ? result : hr;
}

HRESULT CFilterGraph::Stop() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    HRESULT result = S_OK;
    for (IBaseFilter *filter : DownstreamFirst()) {
        HRESULT hr = filter->Stop();
        if (FAILED(hr) && SUCCEEDED(result)) {
            result = hr;
        }
    }
    // Only a real change from paused or running is counted, though the filters are told to stop in
    // either case.
    if (m_state != State_Stopped) {
        ++m_stops;
    }
    m_state = State_Stopped;
    return result;
}

// Answers at once from the graph's own record; the timeout is ignored and no filter is asked.
HRESULT CFilterGraph::GetState(LONG, OAFilterState *state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    *state = m_state;
    return S_OK;
}

HRESULT CFilterGraph::GetState(DWORD, FILTER_STATE *state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    *state = m_state;
    return S_OK;
}

// Only stores the wish. It takes effect when ChooseClock next runs, normally at the next pause or
// run from stopped; null then brings back the graph's own clock.
HRESULT CFilterGraph::SetSyncSource(IReferenceClock *clock) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_syncSource = ComPtr<IReferenceClock>(clock);
    return S_OK;
}

HRESULT CFilterGraph::GetSyncSource(IReferenceClock **clock) {
    if (clock == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    *clock = ComPtr<IReferenceClock>(m_syncSource).Detach();
    return S_OK;
}

// The graph manager's own clock. Media presentation follows real time, so it
// reads the steady clock directly rather than the program's test clock.
HRESULT CGraphClock::Create(IReferenceClock **clock) {
    return CreateComObject<CGraphClock>(IID_IReferenceClock, reinterpret_cast<void **>(clock));
}

HRESULT CGraphClock::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IReferenceClock) {
        return GetInterface(static_cast<IReferenceClock *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CGraphClock::GetTime(REFERENCE_TIME *time) {
    if (time == nullptr) {
        return E_POINTER;
    }
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    *time = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return S_OK;
}

} // namespace tavello::dshow
