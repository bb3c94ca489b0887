#include "graph_watch.h"

#include "class_factory.h"
#include "graph/graph_api.h"
#include "graph_inspection.h"

#include <vector>

namespace tavello::bench {
namespace {

// The program's graph, the newest; null before it is built.
ComPtr<IGraphBuilder> NewestGraph() {
    std::vector<ComPtr<IGraphBuilder>> graphs = dshow::LiveGraphs();
    return graphs.empty() ? ComPtr<IGraphBuilder>() : graphs.back();
}

// The view of the program's graph; empty before it is built.
dshow::GraphView TheGraph() {
    return dshow::InspectGraph(NewestGraph().Get());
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

GraphStopMark::GraphStopMark() : graph_(NewestGraph()) {
    stops_ = dshow::InspectGraph(graph_.Get()).stops;
}

bool GraphStopMark::StoppedSince() const {
    return NewestGraph().Get() != graph_.Get() || dshow::InspectGraph(graph_.Get()).stops > stops_;
}

} // namespace tavello::bench
