// A read-only view of a filter graph for tests and diagnostics: its filters
// and their states, pins, connections and sample counts, the video window and
// aspect mode of its video renderer, and the events its filters reported;
// and the test switches that make the graph manager fail on purpose.
#ifndef TAVELLO_DSHOW_GRAPH_INSPECTION_H
#define TAVELLO_DSHOW_GRAPH_INSPECTION_H

#include "com_ptr.h"
#include "com_types.h"
#include "graph_interfaces.h"
#include "guid.h"

#include <string>
#include <vector>

namespace tavello::dshow {

struct PinView {
    std::string name;
    PIN_DIRECTION direction;
    bool connected;
    std::string peerFilter; // graph name of the peer's filter ("" when none)
    std::string peerPin;
    uint64_t samples; // delivered (output) or received (input); 0 for foreign pins
};

struct FilterView {
    IBaseFilter *filter; // identity only, not referenced
    CLSID clsid;
    std::string name; // the name given to AddFilter (may be "")
    FILTER_STATE state;
    std::vector<PinView> pins;
    // The pin of that name, or null.
    const PinView *Pin(const std::string &pinName) const;
};

struct WindowView {
    bool present; // a filter of the graph has a video window
    OAHWND owner;
    LONG visible; // OATRUE or OAFALSE
    LONG left, top, width, height;
    LONG style;
    OAHWND messageDrain;
    LONG cursorHidden;
};

struct EventRecord {
    LONG code;
    intptr_t param1;
    intptr_t param2;
};

struct GraphView {
    FILTER_STATE state;
    // The sync source the filters use is the graph manager's own clock.
    bool ownClock;
    std::vector<FilterView> filters; // in the order they were added
    WindowView window;
    // The video renderer's aspect-ratio mode (VMR-9, VMR-7 or the Enhanced
    // Video Renderer's display control); -1 when no renderer offers one.
    LONG aspectMode;
    std::vector<EventRecord> events; // oldest first, at most the last 256
    // How often the graph went from running or paused to stopped; unlike
    // the state, a look that comes late still sees a stop that was followed
    // by a new run.
    uint64_t stops;

    // The first filter of the class, or null.
    const FilterView *Find(REFCLSID clsid) const;
    size_t Count(REFCLSID clsid) const;
    // Samples through the pin of the named pin of the first filter of clsid;
    // 0 when there is none.
    uint64_t Samples(REFCLSID clsid, const std::string &pinName) const;
};

// The view of a graph manager made by CLSID_FilterGraph; an empty view
// (state stopped, no filters) for anything else.
GraphView InspectGraph(IUnknown *graph);
// The graph managers alive now, oldest first, referenced.
std::vector<ComPtr<IGraphBuilder>> LiveGraphs();

} // namespace tavello::dshow

// Test switches of the graph manager: make connections or removals of a
// class's filters fail, to reach the graph code's failure paths.
// While on, ConnectDirect fails with VFW_E_CANNOT_CONNECT when either pin
// belongs to a filter of class clsid.
void DS_SetConnectFailure(REFCLSID clsid, bool fail);
// While on, RemoveFilter of a filter of class clsid fails with E_FAIL and
// leaves it in the graph.
void DS_SetRemoveFailure(REFCLSID clsid, bool fail);
// Turns every switch of this file off.
void DS_ClearGraphFaults();

// What the graph manager asks.
bool DS_ConnectFails(REFCLSID clsid);
bool DS_RemoveFails(REFCLSID clsid);

#endif
