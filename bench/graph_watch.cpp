#include "graph_watch.h"

#include "class_factory.h"
#include "graph/graph_api.h"
#include "graph_inspection.h"

#include <vector>

namespace tavello::bench {
namespace {

// The view of the program's graph; empty before it is built.
dshow::GraphView TheGraph() {
    std::vector<ComPtr<IGraphBuilder>> graphs = dshow::LiveGraphs();
    return dshow::InspectGraph(graphs.empty() ? nullptr : graphs.back().Get());
}

} // namespace

uint64_t VideoDecoderSamples(const char *pin) {
    dshow::GraphView view = TheGraph();
    return view.Samples(CLSID_HEVCDecoder, pin) + view.Samples(CLSID_MPEG2VideoDecoder, pin);
}

bool DecodingStopped() {
    dshow::GraphView view = TheGraph();
    return !view.filters.empty() && view.state == State_Stopped &&
           view.Count(CLSID_HEVCDecoder) == 0 && view.Count(CLSID_MPEG2VideoDecoder) == 0;
}

} // namespace tavello::bench
