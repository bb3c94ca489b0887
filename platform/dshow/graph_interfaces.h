// The filter graph manager's interfaces: building the graph, running it and
// hearing from its filters; and the capture graph builder bound to it.
#ifndef TAVELLO_DSHOW_GRAPH_INTERFACES_H
#define TAVELLO_DSHOW_GRAPH_INTERFACES_H

#include "filter_interfaces.h"

constexpr IID IID_IFilterGraph = MakeGuid("56A8689F-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IGraphBuilder = MakeGuid("56A868A9-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IMediaControl = MakeGuid("56A868B1-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IMediaEventSink = MakeGuid("56A868A2-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_ICaptureGraphBuilder2 = MakeGuid("93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D");

constexpr CLSID CLSID_FilterGraph = MakeGuid("E436EBB3-524F-11CE-9F53-0020AF0BA770");
constexpr CLSID CLSID_CaptureGraphBuilder2 = MakeGuid("BF87B6E1-8C27-11D0-B3F0-00AA003761C5");

struct IFilterGraph : IUnknown {
    // Takes a reference on the filter and tells it (JoinFilterGraph).
    virtual HRESULT AddFilter(IBaseFilter *filter, LPCWSTR name) = 0;
    // Disconnects the filter's pins, tells it and releases it;
    // VFW_E_NOT_FOUND when the filter is not in the graph.
    virtual HRESULT RemoveFilter(IBaseFilter *filter) = 0;
    // Connects an output pin to an input pin of filters in this graph, with
    // no filter between them; pmt may be null.
    virtual HRESULT ConnectDirect(IPin *out, IPin *in, const AM_MEDIA_TYPE *pmt) = 0;
    // Breaks one side of a connection (call it for both pins).
    virtual HRESULT Disconnect(IPin *pin) = 0;
};

struct IGraphBuilder : IFilterGraph {};

typedef LONG OAFilterState; // a FILTER_STATE

struct IMediaControl : IUnknown {
    // Pauses the filters first when stopped, then runs them.
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG msTimeout, OAFilterState *state) = 0;
};

// Event codes a filter reports to the graph manager.
constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;
constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;
constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr LONG EC_ERROR_STILLPLAYING = 0x08;

struct IMediaEventSink : IUnknown {
    virtual HRESULT Notify(LONG code, intptr_t param1, intptr_t param2) = 0;
};

struct ICaptureGraphBuilder2 : IUnknown {
    // Binds the builder to a graph (referenced).
    virtual HRESULT SetFiltergraph(IGraphBuilder *graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder **graph) = 0;
};

#endif
