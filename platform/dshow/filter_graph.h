// The filter graph manager (CLSID_FilterGraph): holds the filters, connects
// their pins directly, changes their states downstream first, gives them a
// clock, forwards the video window to the video renderer and records the
// events filters report; its own reference clock, and the capture graph
// builder bound to it.
#ifndef TAVELLO_DSHOW_FILTER_GRAPH_H
#define TAVELLO_DSHOW_FILTER_GRAPH_H

#include "com_object.h"
#include "com_ptr.h"
#include "filter_interfaces.h"
#include "graph_inspection.h"
#include "graph_interfaces.h"
#include "renderer_interfaces.h"

#include <deque>
#include <mutex>
#include <vector>

namespace tavello::dshow {

// The class factory's creator of CLSID_FilterGraph.
HRESULT CreateFilterGraph(REFIID riid, void **ppv);

class CFilterGraph : public CUnknown,
                     public IGraphBuilder,
                     public IMediaControl,
                     public IMediaFilter,
                     public IVideoWindow,
                     public IMediaEventSink {
public:
    CFilterGraph();
    ~CFilterGraph() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter *filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter *filter) override;
    HRESULT ConnectDirect(IPin *out, IPin *in, const AM_MEDIA_TYPE *pmt) override;
    HRESULT Disconnect(IPin *pin) override;

    // IMediaControl and IMediaFilter (Stop and Pause serve both).
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState *state) override;
    HRESULT GetClassID(CLSID *clsid) override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD msTimeout, FILTER_STATE *state) override;
    // The clock the filters should use while the filter offering it is in
    // the graph with a connected pin; until then the graph's own clock.
    HRESULT SetSyncSource(IReferenceClock *clock) override;
    HRESULT GetSyncSource(IReferenceClock **clock) override;

    // IVideoWindow, forwarded to the video renderer (E_NOINTERFACE without).
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND *owner) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG *style) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG *visible) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT get_MessageDrain(OAHWND *drain) override;
    HRESULT HideCursor(LONG hide) override;
    HRESULT IsCursorHidden(LONG *hidden) override;

    // IMediaEventSink
    HRESULT Notify(LONG code, intptr_t param1, intptr_t param2) override;

    GraphView Snapshot();
    // AddRef unless the graph is already being destroyed.
    bool TryAddRef();

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IGraphBuilder *>(this); }

private:
    struct Entry {
        IBaseFilter *filter; // referenced
        std::wstring name;
    };

    bool Contains(IBaseFilter *filter);
    // The filters, each after every filter its output pins feed.
    std::vector<IBaseFilter *> DownstreamFirst();
    void ChooseClock();
    void DetachFilter(IBaseFilter *filter);
    ComPtr<IVideoWindow> VideoRenderer();
    bool OwnClockInUse();

    std::recursive_mutex m_lock;
    std::vector<Entry> m_filters;
    FILTER_STATE m_state = State_Stopped;
    uint64_t m_stops = 0; // from running or paused
    ComPtr<IReferenceClock> m_ownClock;
    ComPtr<IReferenceClock> m_syncSource; // as set; may be null
    ComPtr<IReferenceClock> m_clockInUse; // given to the filters

    std::mutex m_eventLock;
    std::deque<EventRecord> m_events;
};

// The capture graph builder (CLSID_CaptureGraphBuilder2): only bound to a
// graph, never asked to build anything.
// The class factory's creator of CLSID_CaptureGraphBuilder2.
HRESULT CreateCaptureGraphBuilder(REFIID riid, void **ppv);

// The graph manager's own reference clock: the monotonic system time.
class CGraphClock : public CUnknown, public IReferenceClock {
public:
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;
    HRESULT GetTime(REFERENCE_TIME *time) override;

    // A new clock, referenced.
    static HRESULT Create(IReferenceClock **clock);

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IReferenceClock *>(this); }
};

} // namespace tavello::dshow

#endif
