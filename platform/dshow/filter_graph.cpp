// The graph manager's filter set and connections, and the capture graph
// builder.
#include "filter_graph.h"

#include "com_object.h"
#include "com_ptr.h"
#include "graph_inspection.h"
#include "pin_walk.h"

#include <algorithm>
#include <set>

namespace tavello::dshow {
namespace {

// Keeps a graph's filters and the connections between their pins, and lists the live graphs of the
// process. Each graph enters a shared table in its constructor and leaves it first thing in its
// destructor; LiveGraphs turns the table's plain pointers into references under the table's mutex.
// A filter goes through AddFilter, which takes a reference, then ConnectDirect, and finally
// DetachFilter, which gives the reference back. Changes to the filter set are made under the
// graph's recursive lock, while reported events have a lock of their own. The capture graph
// builder at the end merely stores a graph and returns it.
struct LiveGraphTable {
    std::mutex mutex;
    std::set<CFilterGraph *> graphs;
};

// Never destroyed: graphs may outlive static destruction at exit.
LiveGraphTable &LiveTable() {
    static auto *table = new LiveGraphTable;
    return *table;
}

CLSID ClassOf(IBaseFilter *filter) {
    // Preset so that a filter that fails without writing an identifier yields GUID_NULL rather
    // than an indeterminate value.
    CLSID clsid = GUID_NULL;
    filter->GetClassID(&clsid);
    return clsid;
}

// Breaks both sides of every connection of the filter's pins.
void DisconnectAll(IFilterGraph *graph, IBaseFilter *filter) {
    ForEachPin(filter, [graph](IPin *pin) {
        // The peer is fetched before either side is broken, because a pin's Disconnect ends only
        // its own side and the peer could not be looked up from it afterwards.
        if (ComPtr<IPin> peer = PeerOf(pin)) {
            graph->Disconnect(peer.Get());
            graph->Disconnect(pin);
        }
        return true;
    });
}

} // namespace

HRESULT CreateFilterGraph(REFIID riid, void **ppv) {
    return CreateComObject<CFilterGraph>(riid, ppv);
}

std::vector<ComPtr<IGraphBuilder>> LiveGraphs() {
    std::vector<ComPtr<IGraphBuilder>> result;
    LiveGraphTable &table = LiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (CFilterGraph *graph : table.graphs) {
        // The table holds no references, so a listed graph may already have dropped to zero and be
        // waiting in its destructor for this mutex. Such a graph is left out.
        if (graph->TryAddRef()) {
            // Attach takes over the reference TryAddRef has just added; adding another here would
            // leak the graph.
            result.push_back(ComPtr<IGraphBuilder>::Attach(static_cast<IGraphBuilder *>(graph)));
        }
    }
    return result;
}

CFilterGraph::CFilterGraph() {
    CGraphClock::Create(m_ownClock.ReleaseAndGetAddressOf());
    LiveGraphTable &table = LiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.graphs.insert(this);
}

CFilterGraph::~CFilterGraph() {
    {
        // Leaving the table comes before any teardown, so LiveGraphs cannot reach a graph that is
        // partly taken apart. The inner scope frees the mutex before filters are called.
        LiveGraphTable &table = LiveTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.graphs.erase(this);
    }
    Stop();
    // Disconnecting every filter first breaks the reference cycles between
    // connected pins; then each filter is let go.
    for (Entry &entry : m_filters) {
        DisconnectAll(this, entry.filter);
    }
    std::vector<Entry> filters;
    // The member list is emptied before the filters are let go, so a filter that calls back while
    // being detached finds no entries with released pointers.
    filters.swap(m_filters);
    for (Entry &entry : filters) {
        DetachFilter(entry.filter);
    }
}

// Adds a reference only while the count is above zero. A plain increment could raise 0 to 1 and
// hand out an object whose destructor has begun. When the exchange fails, count is reloaded with
// the current value, so a count that falls from 1 to 0 meanwhile ends the loop with false.
bool CFilterGraph::TryAddRef() {
    ULONG count = m_cRef.load();
    while (count != 0) {
        if (m_cRef.compare_exchange_weak(count, count + 1)) {
            return true;
        }
    }
    return false;
}

HRESULT CFilterGraph::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IGraphBuilder || riid == IID_IFilterGraph) {
        // One pointer answers for both interfaces, as IGraphBuilder extends IFilterGraph; IPersist
        // is likewise served through IMediaFilter below.
        return GetInterface(static_cast<IGraphBuilder *>(this), ppv);
    }
    if (riid == IID_IMediaControl) {
        return GetInterface(static_cast<IMediaControl *>(this), ppv);
    }
    if (riid == IID_IMediaFilter || riid == IID_IPersist) {
        return GetInterface(static_cast<IMediaFilter *>(this), ppv);
    }
    if (riid == IID_IVideoWindow) {
        return GetInterface(static_cast<IVideoWindow *>(this), ppv);
    }
    if (riid == IID_IMediaEventSink) {
        return GetInterface(static_cast<IMediaEventSink *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

bool CFilterGraph::Contains(IBaseFilter *filter) {
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [filter](const Entry &entry) { return entry.filter == filter; });
}

HRESULT CFilterGraph::AddFilter(IBaseFilter *filter, LPCWSTR name) {
    if (filter == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (Contains(filter)) {
        return E_INVALIDARG;
    }
    // The filter is asked to join before it is recorded, so a refusal leaves the graph unchanged
    // and no reference taken.
    HRESULT hr = filter->JoinFilterGraph(this, name);
    if (FAILED(hr)) {
        return hr;
    }
    filter->AddRef();
    m_filters.push_back({filter, name != nullptr ? name : L""});
    // A clock is in use once the graph has first been paused or run. A filter added later gets it
    // here; earlier ones get theirs from ChooseClock.
    if (m_clockInUse) {
        filter->SetSyncSource(m_clockInUse.Get());
    }
    return S_OK;
}

void CFilterGraph::DetachFilter(IBaseFilter *filter) {
    filter->SetSyncSource(nullptr);
    filter->JoinFilterGraph(nullptr, nullptr);
    // Gives back the reference AddFilter took. It may be the last one, so the filter must not be
    // used after this call.
    filter->Release();
}

HRESULT CFilterGraph::RemoveFilter(IBaseFilter *filter) {
    if (filter == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto found = std::find_if(m_filters.begin(), m_filters.end(),
                              [filter](const Entry &entry) { return entry.filter == filter; });
    if (found == m_filters.end()) {
        return VFW_E_NOT_FOUND;
    }
    // Checked before anything is touched, so a removal that fails here leaves the filter in its
    // present state, still connected and listed.
    if (DS_RemoveFails(ClassOf(filter))) {
        return E_FAIL;
    }
    filter->Stop();
    DisconnectAll(this, filter);
    // The iterator was found before the stop and the disconnects, so neither of those steps may
    // change m_filters.
    m_filters.erase(found);
    DetachFilter(filter);
    return S_OK;
}

HRESULT CFilterGraph::ConnectDirect(IPin *out, IPin *in, const AM_MEDIA_TYPE *pmt) {
    if (out == nullptr || in == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ComPtr<IBaseFilter> upstream = FilterOfPin(out);
    ComPtr<IBaseFilter> downstream = FilterOfPin(in);
    // Both filters must belong to this graph, compared by interface pointer. A pin whose filter
    // cannot be found is treated the same way.
    if (!upstream || !downstream || !Contains(upstream.Get()) || !Contains(downstream.Get())) {
        return VFW_E_NOT_IN_GRAPH;
    }
    if (!HasDirection(out, PINDIR_OUTPUT) || !HasDirection(in, PINDIR_INPUT)) {
        return VFW_E_INVALID_DIRECTION;
    }
    if (DS_ConnectFails(ClassOf(upstream.Get())) || DS_ConnectFails(ClassOf(downstream.Get()))) {
        return VFW_E_CANNOT_CONNECT;
    }
    return out->Connect(in, pmt);
}

// Breaks only the given pin's side, so ending a connection takes one call for each of its two
// pins. The graph's lock is not taken and membership is not checked.
HRESULT CFilterGraph::Disconnect(IPin *pin) {
    if (pin == nullptr) {
        return E_POINTER;
    }
    return pin->Disconnect();
}

HRESULT CFilterGraph::GetClassID(CLSID *clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = CLSID_FilterGraph;
    return S_OK;
}

HRESULT CFilterGraph::Notify(LONG code, intptr_t param1, intptr_t param2) {
    constexpr size_t kKeptEvents = 256;
    std::lock_guard<std::mutex> lock(m_eventLock);
    m_events.push_back({code, param1, param2});
    // Event 257 pushes out the oldest, so the latest 256 remain.
    if (m_events.size() > kKeptEvents) {
        m_events.pop_front();
    }
    return S_OK;
}

// The capture graph builder: holds the graph it was given.
namespace {

class CCaptureGraphBuilder : public CUnknown, public ICaptureGraphBuilder2 {
public:
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override {
        if (riid == IID_ICaptureGraphBuilder2) {
            return GetInterface(static_cast<ICaptureGraphBuilder2 *>(this), ppv);
        }
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT SetFiltergraph(IGraphBuilder *graph) override {
        if (graph == nullptr) {
            return E_POINTER;
        }
        m_graph = ComPtr<IGraphBuilder>(graph);
        return S_OK;
    }

    HRESULT GetFiltergraph(IGraphBuilder **graph) override {
        if (graph == nullptr) {
            return E_POINTER;
        }
        *graph = ComPtr<IGraphBuilder>(m_graph).Detach();
        return *graph != nullptr ? S_OK : E_UNEXPECTED;
    }

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<ICaptureGraphBuilder2 *>(this); }

private:
    ComPtr<IGraphBuilder> m_graph;
};

} // namespace

HRESULT CreateCaptureGraphBuilder(REFIID riid, void **ppv) {
    return CreateComObject<CCaptureGraphBuilder>(riid, ppv);
}

} // namespace tavello::dshow
