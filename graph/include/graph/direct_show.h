// The one playback graph of the program: graph manager, TS source filter,
// push demultiplexer, the decoders of the current service created by class
// id, one video renderer and the DirectSound renderer. All graph work runs on
// "DecoderPlay_Task"; the user interface's reset and aspect-ratio calls are
// queued to it as play-control requests.
#ifndef TAVELLO_GRAPH_DIRECT_SHOW_H
#define TAVELLO_GRAPH_DIRECT_SHOW_H

#include "com_ptr.h"
#include "graph/demux_pin_table.h"
#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "graph_interfaces.h"
#include "renderer_interfaces.h"
#include "runtime/sm_task.h"
#include "stick/link/decoder_bridge.h"

#include <atomic>

// The code of the notification that the video decoder could not be
// connected; the user interface answers it with a graph reset.
constexpr uint32_t kPlayNotifyVideoConnectFailed = 14;

class DirectShow {
public:
    // Leaves COM and enters it again multithreaded on the calling thread.
    DirectShow();
    ~DirectShow();
    DirectShow(const DirectShow &) = delete;
    DirectShow &operator=(const DirectShow &) = delete;

    // The object PlayControlTaskStart made, or null.
    static DirectShow *Instance();
    static void SetInstance(DirectShow *instance);

    // Graph building and release.
    HRESULT CreateGraph();
    void ReleaseGraph();
    bool HasGraph() const { return m_pGraphBuilder != nullptr; }
    IGraphBuilder *GraphBuilder() const { return m_pGraphBuilder; }

    // Queues a graph reset for "DecoderPlay_Task"; S_OK when queued.
    HRESULT FilterGraphReset();
    // Queues an aspect-ratio change for "DecoderPlay_Task".
    HRESULT QueueAspectRatioMode(int mode);

    // Decoder filters.
    HRESULT CreateDecoderFilters(const EsList *list);
    HRESULT AddDecoderFiltersToGraph(const EsList *list);
    HRESULT RemoveFilterFromGraph(const EsList *list);
    HRESULT RemoveAllDecoderFilterFromGraph();
    HRESULT UpdateDecoderFilters(const EsList *oldList, const EsList *newList);

    // Decoders to renderers.
    HRESULT ChooseRenderFilterConnectDecoderFilter(IBaseFilter *decoder);
    HRESULT ConnectDecodeAndSounderFilter(IBaseFilter *decoder);

    // State and window.
    HRESULT GetFilterGraphStatus();
    HRESULT QueryMediaControlInterface(IMediaControl **control);
    HRESULT QueryVideoWindowInterface(IVideoWindow **window);
    HRESULT SetDisplayWindowHWND(IVideoWindow *window, OAHWND hwnd);
    HRESULT DecoderSetWindowedMode();
    HRESULT DecoderHideVideoOnWindowedMode();
    HRESULT SetAspectRatioMode(int mode);

    // Play-control requests.
    int CachePlayControlDataToFifo(const SM_TaskMsg *request);
    int PopPlayControlDataFromFifo(PlayRequestSlot *slot);
    bool PlayControlRequestsWaiting() { return m_fifo.Waiting() != 0; }
    HRESULT ProcessPlayControlFifoData(PlayRequestSlot *slot);
    // Takes and applies one waiting request, logging a failure under fn. A
    // graph reset restarts the decoders, whose start serves the next
    // request: that one is served here, after the reset, not inside it.
    void ServePlayControlRequest(PlayRequestSlot *playControl, const char *fn);

    // Decoder requests; each empties the request slot and serves one
    // play-control request before it returns.
    HRESULT DecoderPlayStart(PlayRequestSlot *request, PlayRequestSlot *playControl);
    HRESULT DecoderPlayStop(PlayRequestSlot *request, PlayRequestSlot *playControl);
    HRESULT DecoderPlayUpdate(PlayRequestSlot *request, PlayRequestSlot *playControl);

    // A start or update request was taken from the task's queue: the next
    // failed video connection notifies the user interface again.
    void ArmFailureNotification() { m_notified = false; }
    // The local time at which the task began the current request.
    void SetRequestTime(const OSAL_LocalTime &time) { m_requestTime = time; }

    OAHWND VideoWindowHandle() const { return m_hVideoWnd; }
    const EsList &CurrentList() const { return m_currentList; }
    const EsList &LastStartedList() const { return m_lastStartedList; }

private:
    // Graph building steps.
    HRESULT CreateVideoRenderer();
    void SetDemuxOptions();
    void SetHevcOptions();
    // Removes, releases and clears one decoder member; a failed removal
    // keeps it.
    HRESULT RemoveDecoder(IBaseFilter **decoder, const char *label);
    HRESULT ConnectDecoderWithEnhancedVideoRender(IPin *decoderOut);
    HRESULT ConnectDecoderWithWindowRender(IPin *decoderOut, IBaseFilter *renderer,
                                           uint8_t *addedMark, const char *fn, const char *label);
    HRESULT AddRendererOnce(IBaseFilter *renderer, uint8_t *addedMark);
    void ForgetRenderer(uint8_t *addedMark);
    HRESULT SetAVSynOption();
    HRESULT ApplyEvrWindow(const char *fn);
    HRESULT ApplyEvrVideoPosition(const char *fn);

    // Play-control request handlers.
    HRESULT ChangeVideoWindow(const PlayRequestSlot *slot);
    HRESULT FitVideoToWindow();
    HRESULT ShowVideoWindow();
    HRESULT HideVideoWindow();
    HRESULT ResetGraph(PlayRequestSlot *playControl);

    // Decoder start internals.
    bool GetMCPushDemuxOutPin(const EsList *list);
    HRESULT RemoveDemuxFilterAndReconnect();
    HRESULT MCDemuxerInitialParsingDone();
    bool EnumMCPushDemuxOutPin();
    HRESULT ConnectVideoDecoderFilter(const EsList *list);
    HRESULT ConnectAudioDecoderFilter(const EsList *list);
    HRESULT ConnectDemuxPinToDecoder(DemuxPinInfo &record, IBaseFilter **decoder,
                                     const char *decoderName, const char *fn);
    // Audio, then video, then run; *ran false when a failed video
    // connection or a missing IMediaControl ended it before the run.
    HRESULT ConnectAndRunDecoders(const EsList *list, const char *fn, bool *ran);
    void NotifyVideoConnectFailed();
    void LogStreamsWithoutDecoder(const EsList *list);
    // The graph manager's IMediaControl; logs its absence with the line.
    ComPtr<IMediaControl> MediaControl(const char *fn, int line, HRESULT *hr);
    // Run or stop, logging a failure with the request's time.
    HRESULT RunLogged(IMediaControl *control, const char *fn, int line);
    HRESULT StopLogged(IMediaControl *control, const char *fn, int line);
    void LogStateChangeFailure(const char *state, HRESULT hr, const char *fn, int line);
    // The graph manager's IVideoWindow for a window request; logs its
    // absence under the request's name.
    ComPtr<IVideoWindow> RequestVideoWindow(const char *request, int line, HRESULT *hr);
    bool HasVideoRenderer() const;
    IBaseFilter **AudioDecoderFor(uint32_t streamType);

    OAHWND m_hVideoWnd = 0;
    IGraphBuilder *m_pGraphBuilder = nullptr;
    ICaptureGraphBuilder2 *m_pCaptureGraphBuilder = nullptr;
    IBaseFilter *m_pDemuxFilter = nullptr;
    IBaseFilter *m_pMP2Videodecoder = nullptr;
    IBaseFilter *m_pMP2Audiodecoder = nullptr;
    IBaseFilter *m_pHEVCdecoder = nullptr;
    IBaseFilter *m_pAC3decoder = nullptr;
    IBaseFilter *m_pAACdecoder = nullptr;
    IBaseFilter *m_pWndModeRenderFilter = nullptr;
    IBaseFilter *m_pWndModeRender7Filter = nullptr;
    IBaseFilter *m_pWndModeRender9Filter = nullptr;
    IBaseFilter *m_pEnhancedVideoRenderFilter = nullptr;
    IMFGetService *m_pGetService = nullptr;
    IMFVideoDisplayControl *m_pVideoDisplayControl = nullptr;
    IBaseFilter *m_pDSounderFilter = nullptr;
    IBaseFilter *m_pSourceFilter = nullptr;

    // Renderer-added marks.
    uint8_t m_evrAdded = 0;
    uint8_t m_vmr9Added = 0;
    uint8_t m_vmr7Added = 0;
    uint8_t m_defaultRendererAdded = 0;
    uint8_t m_dsoundAdded = 0;

    DemuxPinTable m_pins;
    EsList m_currentList{};
    EsList m_lastStartedList{};
    PlayControlFifo m_fifo;
    OSAL_LocalTime m_requestTime{};
    // The failure notification went out since the last start or update
    // request was taken.
    bool m_notified = false;
    // A request is being applied; a start inside it only asks for the next.
    bool m_servingPlayControl = false;
    bool m_nextPlayControlAsked = false;
};

// Process-wide settings beside the object.
uint8_t GraphHardwareAcceleration();
void SetGraphHardwareAcceleration(uint8_t flag);
int GraphAspectRatioMode();
void SetGraphAspectRatioMode(int mode);
PlayNotifyCallback GraphNotifyCallback(void **context);

#endif
