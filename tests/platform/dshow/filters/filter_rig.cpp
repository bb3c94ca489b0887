/*
 * Builds the graph that the filter tests share: a capture source connected to a demultiplexer, to
 * which callers add decoders and renderers. Pins for the streams appear only once data has flowed,
 * so Discover runs the graph until the wanted pin or the end of parsing shows, then stops it.
 * Chain relies on that order: it discovers, adds and connects, and leaves the next run to the
 * caller.
 */
#include "filter_rig.h"

#include "capture_source.h"
#include "graph_inspection.h"
#include "pin_walk.h"
#include "wait_until.h"

namespace tavello::test {

FilterRig::FilterRig(const std::string &capture, int loops) {
    source = CreateCaptureSource(capture, loops);
    if (!source) {
        return;
    }
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void **>(graph.ReleaseAndGetAddressOf()));
    control = graph.As<IMediaControl>(IID_IMediaControl);
    graph->AddFilter(source.Get(), L"source");
    ComPtr<IBaseFilter> created = Add(CLSID_MCPushDemux);
    // demux is set only once it is connected, so a null demux covers each failure up to here.
    if (created && SUCCEEDED(Connect(source.Get(), created.Get()))) {
        demux = created;
    }
}

FilterRig::~FilterRig() {
    if (control) {
        control->Stop();
    }
}

ComPtr<IBaseFilter> FilterRig::Add(REFCLSID clsid) {
    ComPtr<IBaseFilter> filter;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void **>(filter.ReleaseAndGetAddressOf()))) ||
        FAILED(graph->AddFilter(filter.Get(), nullptr))) {
        return {};
    }
    return filter;
}

uint32_t FilterRig::ParsingDone() {
    ComPtr<IModuleConfig> config = demux.As<IModuleConfig>(IID_IModuleConfig);
    VARIANT value;
    VariantInit(&value);
    return config && SUCCEEDED(config->GetValue(&DEMUX_PARSING_DONE, &value)) ? value.ulVal : 0;
}

bool FilterRig::Discover(uint16_t pid) {
    Run();
    bool found = WaitUntil(pid == 0 ? std::string("the parsing done")
                                    : "a demultiplexer pin for PID " + std::to_string(pid),
                           [&] { return pid == 0 ? ParsingDone() != 0 : bool(DemuxPin(pid)); });
    Stop();
    return found;
}

ComPtr<IPin> FilterRig::DemuxPin(uint16_t pid) {
    // The space at the end keeps PID 50 from matching a pin of PID 500.
    std::string wanted = " PID " + std::to_string(pid) + " ";
    ComPtr<IPin> found;
    dshow::ForEachPin(demux.Get(), [&](IPin *pin) {
        if (dshow::PinName(pin).find(wanted) == std::string::npos) {
            return true;
        }
        found = ComPtr<IPin>(pin);
        return false;
    });
    return found;
}

FilterChain FilterRig::Chain(uint16_t pid, REFCLSID decoderClsid, REFCLSID rendererClsid) {
    FilterChain chain;
    if (!Discover(pid)) {
        return chain;
    }
    chain.decoder = Add(decoderClsid);
    chain.renderer = Add(rendererClsid);
    // A filter that Add could not create is null, which Connect turns into E_FAIL. The decoder
    // gets its input first, and the renderer is tried only if that worked.
    chain.connected = Connect(DemuxPin(pid).Get(), chain.decoder.Get()) == S_OK &&
                      Connect(chain.decoder.Get(), chain.renderer.Get()) == S_OK;
    return chain;
}

HRESULT FilterRig::Connect(IPin *pin, IBaseFilter *filter) {
    ComPtr<IPin> input = PinOf(filter, PINDIR_INPUT);
    // ConnectDirect puts no other filters in between, so a refusal comes from the two pins
    // themselves; the null type leaves the format to them.
    return pin != nullptr && input ? graph->ConnectDirect(pin, input.Get(), nullptr) : E_FAIL;
}

HRESULT FilterRig::Connect(IBaseFilter *from, IBaseFilter *to) {
    ComPtr<IPin> output = PinOf(from, PINDIR_OUTPUT);
    return Connect(output.Get(), to);
}

ComPtr<IPin> PinOf(IBaseFilter *filter, PIN_DIRECTION direction) {
    ComPtr<IPin> found;
    if (filter != nullptr) {
        dshow::ForEachPin(filter, [&](IPin *pin) {
            if (!dshow::HasDirection(pin, direction)) {
                // True goes on to the next pin and false ends the walk, so the first pin of that
                // direction wins.
                return true;
            }
            found = ComPtr<IPin>(pin);
            return false;
        });
    }
    return found;
}

} // namespace tavello::test
