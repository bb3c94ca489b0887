// The inspection view of a graph manager and its failure switches.
#include "graph_inspection.h"

#include "base_pin.h"
#include "filter_graph.h"
#include "pin_walk.h"
#include "renderer_interfaces.h"

#include <mutex>
#include <unordered_set>

namespace tavello::dshow {
namespace {

// Starts from the values of an unconnected input pin and overwrites what the pin reports. The
// peer's names stay empty without a connection, and the peer's filter name also stays empty if
// that pin yields no filter.
PinView ViewOfPin(IPin *pin) {
    PinView view{PinName(pin), PINDIR_INPUT, false, {}, {}, 0};
    pin->QueryDirection(&view.direction);
    if (ComPtr<IPin> peer = PeerOf(pin)) {
        view.connected = true;
        view.peerPin = PinName(peer.Get());
        if (ComPtr<IBaseFilter> peerFilter = FilterOfPin(peer.Get())) {
            view.peerFilter = FilterName(peerFilter.Get());
        }
    }
    // Only pins built on CBasePin keep a sample count; for others it stays 0.
    if (auto *basePin = dynamic_cast<CBasePin *>(pin)) {
        view.samples = basePin->SampleCount();
    }
    return view;
}

FilterView ViewOfFilter(IBaseFilter *filter) {
    FilterView view{filter, GUID_NULL, FilterName(filter), State_Stopped, {}};
    filter->GetClassID(&view.clsid);
    // The zero timeout asks for the state without waiting for a change in progress.
    filter->GetState(0, &view.state);
    ForEachPin(filter, [&view](IPin *pin) {
        view.pins.push_back(ViewOfPin(pin));
        return true;
    });
    return view;
}

// Success is judged by the pointer obtained, not by the query's result. The mode is written only
// on success, so the caller's preset value survives a failure.
template <typename Control> bool ReadAspectMode(IBaseFilter *filter, REFIID iid, LONG *mode) {
    ComPtr<Control> control;
    filter->QueryInterface(iid, reinterpret_cast<void **>(control.ReleaseAndGetAddressOf()));
    DWORD value = 0;
    if (!control || FAILED(control->GetAspectRatioMode(&value))) {
        return false;
    }
    *mode = static_cast<LONG>(value);
    return true;
}

// Takes the route by which an Enhanced Video Renderer hands out its display control: first the
// service interface, then the control from it.
bool ReadDisplayControlMode(IBaseFilter *filter, LONG *mode) {
    ComPtr<IMFGetService> service;
    filter->QueryInterface(IID_IMFGetService,
                           reinterpret_cast<void **>(service.ReleaseAndGetAddressOf()));
    ComPtr<IMFVideoDisplayControl> control;
    if (!service ||
        FAILED(service->GetService(MR_VIDEO_RENDER_SERVICE, IID_IMFVideoDisplayControl,
                                   reinterpret_cast<void **>(control.ReleaseAndGetAddressOf())))) {
        return false;
    }
    DWORD value = 0;
    if (!control || FAILED(control->GetAspectRatioMode(&value))) {
        return false;
    }
    *mode = static_cast<LONG>(value);
    return true;
}

// Tries the three controls in turn, and -1 means that the filter has none of them. CVideoRenderer
// answers at most one, depending on its flavour, so for it the order does not matter; its default
// flavour gives -1.
LONG AspectModeOf(IBaseFilter *filter) {
    LONG mode = -1;
    if (ReadAspectMode<IVMRAspectRatioControl9>(filter, IID_IVMRAspectRatioControl9, &mode) ||
        ReadAspectMode<IVMRAspectRatioControl>(filter, IID_IVMRAspectRatioControl, &mode) ||
        ReadDisplayControlMode(filter, &mode)) {
        return mode;
    }
    return -1;
}

WindowView ViewOfWindow(IVideoWindow *window) {
    WindowView view{};
    view.visible = OAFALSE;
    // Reading the owner doubles as the test for a usable video window: if it fails, the rest is
    // not asked for and the window is reported as hidden.
    view.present = SUCCEEDED(window->get_Owner(&view.owner));
    if (view.present) {
        window->get_Visible(&view.visible);
        window->GetWindowPosition(&view.left, &view.top, &view.width, &view.height);
        window->get_WindowStyle(&view.style);
        window->get_MessageDrain(&view.messageDrain);
        window->IsCursorHidden(&view.cursorHidden);
    }
    return view;
}

} // namespace

// The result points into this view's own list, so it is valid only while the view lives and the
// list is unchanged.
const PinView *FilterView::Pin(const std::string &pinName) const {
    for (const PinView &pin : pins) {
        if (pin.name == pinName) {
            return &pin;
        }
    }
    return nullptr;
}

// With several filters of one class the first in the list is returned; Count tells whether there
// are more. The pointer lives no longer than the view.
const FilterView *GraphView::Find(REFCLSID clsid) const {
    for (const FilterView &filter : filters) {
        if (filter.clsid == clsid) {
            return &filter;
        }
    }
    return nullptr;
}

size_t GraphView::Count(REFCLSID clsid) const {
    size_t count = 0;
    for (const FilterView &filter : filters) {
        count += filter.clsid == clsid ? 1 : 0;
    }
    return count;
}

// Looks only at the first filter of the class. A result of 0 can mean a missing filter, a missing
// pin or a pin without samples.
uint64_t GraphView::Samples(REFCLSID clsid, const std::string &pinName) const {
    const FilterView *filter = Find(clsid);
    const PinView *pin = filter != nullptr ? filter->Pin(pinName) : nullptr;
    return pin != nullptr ? pin->samples : 0;
}

// Copies the graph's state under m_lock, then the events under m_eventLock. The inner block
// releases the first lock before the second is taken, so the two are not nested here; an event
// raised in between can therefore appear beside a slightly older filter state.
GraphView CFilterGraph::Snapshot() {
    GraphView view{State_Stopped, true, {}, {}, -1, {}, 0};
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        view.state = m_state;
        view.stops = m_stops;
        view.ownClock = OwnClockInUse();
        for (const Entry &entry : m_filters) {
            view.filters.push_back(ViewOfFilter(entry.filter));
            // The first filter that reports a mode decides it; later ones are not asked.
            if (view.aspectMode < 0) {
                view.aspectMode = AspectModeOf(entry.filter);
            }
        }
        view.window = ViewOfWindow(this);
    }
    std::lock_guard<std::mutex> lock(m_eventLock);
    view.events.assign(m_events.begin(), m_events.end());
    return view;
}

GraphView InspectGraph(IUnknown *graph) {
    ComPtr<IGraphBuilder> builder;
    if (graph != nullptr) {
        graph->QueryInterface(IID_IGraphBuilder,
                              reinterpret_cast<void **>(builder.ReleaseAndGetAddressOf()));
    }
    // A null graph, or one that is not a CFilterGraph, ends as a null pointer here and gives an
    // empty, stopped view. For a real one, builder holds a reference until the snapshot is done.
    auto *manager = dynamic_cast<CFilterGraph *>(builder.Get());
    if (manager == nullptr) {
        return GraphView{State_Stopped, true, {}, {}, -1, {}, 0};
    }
    return manager->Snapshot();
}

} // namespace tavello::dshow

// The graph manager's test switches.
namespace {

using tavello::dshow::GuidHash;

// Each set lists the class ids whose operation is to fail; both are accessed under the one mutex.
struct Faults {
    std::mutex mutex;
    std::unordered_set<CLSID, GuidHash> connect;
    std::unordered_set<CLSID, GuidHash> remove;
};

// Never destroyed, like the class table.
Faults &AllFaults() {
    // Created on first use, so it does not depend on the order in which statics are initialised.
    static auto *faults = new Faults;
    return *faults;
}

// Takes no lock itself, so callers lock first. Removing an id that is not in the set does nothing.
void Switch(std::unordered_set<CLSID, GuidHash> &set, REFCLSID clsid, bool on) {
    if (on) {
        set.insert(clsid);
    } else {
        set.erase(clsid);
    }
}

} // namespace

void DS_SetConnectFailure(REFCLSID clsid, bool fail) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    Switch(faults.connect, clsid, fail);
}

void DS_SetRemoveFailure(REFCLSID clsid, bool fail) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    Switch(faults.remove, clsid, fail);
}

void DS_ClearGraphFaults() {
    Faults &faults = AllFaults();
    // Held across both clears, so connect and remove faults go off together.
    std::lock_guard<std::mutex> lock(faults.mutex);
    faults.connect.clear();
    faults.remove.clear();
}

bool DS_ConnectFails(REFCLSID clsid) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    return faults.connect.count(clsid) != 0;
}

bool DS_RemoveFails(REFCLSID clsid) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    return faults.remove.count(clsid) != 0;
}
