// A filter graph for the filter tests: a capture source, our push
// demultiplexer and whatever a test adds, on the real graph manager.
#ifndef TAVELLO_TESTS_DSHOW_FILTERS_FILTER_RIG_H
#define TAVELLO_TESTS_DSHOW_FILTERS_FILTER_RIG_H

#include "dshow.h"

#include <string>

namespace tavello::test {

// A decoder and a renderer behind one of the demultiplexer's pins.
struct FilterChain {
    ComPtr<IBaseFilter> decoder;
    ComPtr<IBaseFilter> renderer;
    bool connected = false;
};

class FilterRig {
public:
    // Empty graph pieces (check Ready()) when the capture is absent.
    FilterRig(const std::string &capture, int loops);
    ~FilterRig();

    bool Ready() const { return static_cast<bool>(demux); }
    // Creates a filter by class id and adds it.
    ComPtr<IBaseFilter> Add(REFCLSID clsid);
    // Runs the graph until the demultiplexer lists the PID (or says it
    // parsed everything, when pid is 0), then stops it.
    bool Discover(uint16_t pid);
    uint32_t ParsingDone();
    // The first output pin of the demultiplexer carrying the PID.
    ComPtr<IPin> DemuxPin(uint16_t pid);
    // Connects the pin to the filter's first input pin; the filter's first
    // output pin (null for a renderer) through out.
    HRESULT Connect(IPin *pin, IBaseFilter *filter);
    HRESULT Connect(IBaseFilter *from, IBaseFilter *to);
    // Discovers the PID, adds the two filters and connects pin, decoder and
    // renderer.
    FilterChain Chain(uint16_t pid, REFCLSID decoderClsid, REFCLSID rendererClsid);
    HRESULT Run() { return control->Run(); }
    HRESULT Stop() { return control->Stop(); }

    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> demux;
};

ComPtr<IPin> PinOf(IBaseFilter *filter, PIN_DIRECTION direction);

} // namespace tavello::test

#endif
