// Play-control requests: cached by "PlayControl_Task", applied one at a time
// by "DecoderPlay_Task".
#include "com_ptr.h"
#include "graph/direct_show.h"
#include "graph_log.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"
#include "stick/link/decoder_bridge.h"
#include "video_sink.h"

#include <cstring>

namespace {

// Queues play-control requests and applies them to the graph. CachePlayControlDataToFifo puts a
// request into m_fifo and wakes the decoder task; ServePlayControlRequest, called by start, stop
// and update, takes one out and hands it to ProcessPlayControlFifoData, which picks the handler. A
// reset rebuilds the graph and runs DecoderPlayStart, which asks for serving again; that nested
// call only leaves a mark, and the outer loop goes on with the next request. The window handlers
// use the display control with the enhanced renderer and IVideoWindow otherwise.
const char *const kProcessFn = "DirectShow::ProcessPlayControlFifoData";

// A full queue needs no wake: the task takes its messages and then finds
// the request waiting.
void WakeDecoderTask() {
    uint32_t task = DecoderPlay_GetTaskId();
    // With id 0 no message is sent; the request stays in m_fifo for a later serving.
    if (task != 0) {
        SM_TaskMsg wake{DECODER_PLAY_CONTROL_WAITING, nullptr, 0};
        SM_SendQueueByTaskid(task, &wake);
    }
}

} // namespace

int DirectShow::CachePlayControlDataToFifo(const SM_TaskMsg *request) {
    static const char *const fn = "DirectShow::CachePlayControlDataToFifo";
    const uint8_t *data = static_cast<const uint8_t *>(request->data);
    // A request with no data counts as length 0 whatever length it states, so nothing is read
    // through a null pointer.
    uint32_t len = data != nullptr ? request->len : 0;
    GraphTrace(6, "%s() -  type=0x%x Line:%d\n", fn, request->cmd, __LINE__);
    sm_trace_hexdump(TRACE_MOD_GRAPH, 6, data, len, "PLAYCMD:");
    // The task is woken only after the request is stored; woken earlier, it could find the fifo
    // empty.
    if (!m_fifo.Put(request->cmd, data, len)) {
        GraphLogTrace(4, "%s() - request type %u with %u bytes of data refused (at most %u)\n", fn,
                      request->cmd, len, PLAY_REQUEST_MAX_DATA);
        return 0;
    }
    WakeDecoderTask();
    return 1;
}

int DirectShow::PopPlayControlDataFromFifo(PlayRequestSlot *slot) {
    return m_fifo.Take(slot) ? 1 : 0;
}

// Only queues the reset: S_OK means the request was accepted, and a failed rebuild shows up later
// in the log of ServePlayControlRequest.
HRESULT DirectShow::FilterGraphReset() {
    SM_TaskMsg request{DECODER_RESET_FILTER_GRAPH, nullptr, 0};
    return CachePlayControlDataToFifo(&request) == 1 ? S_OK : E_FAIL;
}

HRESULT DirectShow::QueueAspectRatioMode(int mode) {
    // Fixed at four bytes, the size ProcessPlayControlFifoData requires and copies back.
    int32_t value = mode;
    SM_TaskMsg request{DECODER_SET_ASPECT_RATIO, &value, sizeof(value)};
    return CachePlayControlDataToFifo(&request) == 1 ? S_OK : E_FAIL;
}

HRESULT DirectShow::ProcessPlayControlFifoData(PlayRequestSlot *slot) {
    switch (slot->cmd) {
    case DECODER_CHANGE_VIDEO_HWD:
        return ChangeVideoWindow(slot);
    case DECODER_CHANGE_VIDEO_SIZE:
        return FitVideoToWindow();
    case DECODER_SHOW_VIDEO_WND:
        return ShowVideoWindow();
    case DECODER_HIDE_VIDEO_WND:
        return HideVideoWindow();
    case DECODER_RESET_FILTER_GRAPH:
        return ResetGraph(slot);
    case DECODER_SET_ASPECT_RATIO: {
        int32_t mode = 0;
        // Too short a value is dropped with S_OK, so it is not logged as a failure.
        if (slot->len < sizeof(mode)) {
            return S_OK;
        }
        std::memcpy(&mode, slot->data, sizeof(mode));
        return SetAspectRatioMode(mode);
    }
    default:
        return S_OK;
    }
}

void DirectShow::ServePlayControlRequest(PlayRequestSlot *playControl, const char *fn) {
    // With a reset and a size change queued, the outer call takes the reset, DecoderPlayStart
    // comes back here and only sets the mark, and the loop then takes the size change. Popping in
    // the nested call would overwrite the slot the outer call is still using, whose cmd it logs on
    // failure.
    if (m_servingPlayControl) {
        m_nextPlayControlAsked = true;
        return;
    }
    m_servingPlayControl = true;
    do {
        // Cleared before each request, so only a nested call made while serving that request
        // brings another turn.
        m_nextPlayControlAsked = false;
        if (PopPlayControlDataFromFifo(playControl) == 0) {
            break;
        }
        HRESULT hr = ProcessPlayControlFifoData(playControl);
        if (FAILED(hr)) {
            GraphLogTrace(4, "%s() - Failed to process the msg type:%d!hr=0x%x\n", fn,
                          static_cast<int>(playControl->cmd), hr);
        }
    } while (m_nextPlayControlAsked);
    m_servingPlayControl = false;
}

ComPtr<IVideoWindow> DirectShow::RequestVideoWindow(const char *request, int line, HRESULT *hr) {
    ComPtr<IVideoWindow> window;
    *hr = QueryVideoWindowInterface(window.ReleaseAndGetAddressOf());
    if (FAILED(*hr)) {
        GraphLogTrace(4, "%s() - %s Query IVideoWindow interface failed.hr=0x%x Line:%d\n",
                      kProcessFn, request, *hr, line);
    }
    return window;
}

HRESULT DirectShow::ChangeVideoWindow(const PlayRequestSlot *slot) {
    OAHWND hwnd = 0;
    // The sender must pass a whole OAHWND, which is pointer-sized: 8 bytes in a 64-bit build, 4 in
    // a 32-bit one. Anything shorter is ignored.
    if (slot->len < sizeof(hwnd) || slot->data == nullptr) {
        return S_OK;
    }
    std::memcpy(&hwnd, slot->data, sizeof(hwnd));
    if (hwnd == 0 || hwnd == m_hVideoWnd) {
        return S_OK;
    }
    // Stored before it is applied: even if the rest fails, an enhanced renderer connected later
    // and the size handler read the new window from here.
    m_hVideoWnd = hwnd;
    if (m_pEnhancedVideoRenderFilter != nullptr) {
        if (m_pGetService == nullptr) {
            GraphLogTrace(4, "%s() -  QueryInterface failed.hr=0x%x Line:%d\n", kProcessFn,
                          E_NOINTERFACE, __LINE__);
            return E_NOINTERFACE;
        }
        if (m_pVideoDisplayControl == nullptr) {
            GraphLogTrace(4, "%s() -  GetService failed.hr=0x%x Line:%d\n", kProcessFn,
                          E_NOINTERFACE, __LINE__);
            return E_NOINTERFACE;
        }
        m_pVideoDisplayControl->SetVideoWindow(hwnd);
        return ApplyEvrVideoPosition(kProcessFn);
    }
    HRESULT hr = S_OK;
    ComPtr<IVideoWindow> window = RequestVideoWindow("DECODER_CHANGE_VIDEO_HWD", __LINE__, &hr);
    if (!window) {
        return hr;
    }
    hr = SetDisplayWindowHWND(window.Get(), hwnd);
    if (hr == E_NOINTERFACE) {
        // No renderer is connected yet, as before the first start: the
        // decoders' start gives the window to the renderer.
        GraphTrace(6, "%s() - SetDisplayWindowHWND Failed.hr=0x%x\n", kProcessFn, hr);
        return S_OK;
    }
    if (FAILED(hr)) {
        GraphLogTrace(4, "%s() - SetDisplayWindowHWND Failed.hr=0x%x\n", kProcessFn, hr);
    }
    return hr;
}

HRESULT DirectShow::FitVideoToWindow() {
    if (m_pEnhancedVideoRenderFilter != nullptr) {
        return m_pVideoDisplayControl != nullptr ? ApplyEvrVideoPosition(kProcessFn)
                                                 : E_NOINTERFACE;
    }
    HRESULT hr = S_OK;
    ComPtr<IVideoWindow> window = RequestVideoWindow("DECODER_CHANGE_VIDEO_SIZE", __LINE__, &hr);
    if (!window) {
        return hr;
    }
    int width = 0;
    int height = 0;
    tavello::dshow::VideoSinkClientSize(m_hVideoWnd, &width, &height);
    return window->SetWindowPosition(0, 0, width, height);
}

HRESULT DirectShow::ShowVideoWindow() {
    ComPtr<IMediaControl> control;
    HRESULT hr = QueryMediaControlInterface(control.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        GraphTrace(4,
                   "%s() - DECODER_SHOW_VIDEO_WND Query IMediaControl interface "
                   "failed.hr=0x%x,line:%d\n",
                   kProcessFn, hr, __LINE__);
        return hr;
    }
    OAFilterState state = State_Stopped;
    // GetState waits up to 500 ms for a pending state change. The variable starts as stopped, so a
    // call that fails without filling it ends in the early return below.
    hr = control->GetState(500, &state);
    GraphTrace(8, "%s() - DECODER_SHOW_VIDEO_WND Get Graph Status(%d) success! line:%d\n",
               kProcessFn, static_cast<int>(state), __LINE__);
    // The window is switched only in a running graph, and not at all with a display control, just
    // as in HideVideoWindow.
    if (state != State_Running || m_pVideoDisplayControl != nullptr) {
        return hr;
    }
    ComPtr<IVideoWindow> window = RequestVideoWindow("DECODER_SHOW_VIDEO_WND", __LINE__, &hr);
    if (!window) {
        return hr;
    }
    LONG visible = OAFALSE;
    if (FAILED(hr = window->get_Visible(&visible))) {
        GraphLogTrace(4, "%s() -  DECODER_SHOW_VIDEO_WND get_Visible failed.hr=0x%x\n", kProcessFn,
                      hr);
        return hr;
    }
    // put_Visible is called only for a hidden window, so a repeated request changes nothing.
    if (visible == OAFALSE && FAILED(hr = window->put_Visible(OATRUE))) {
        GraphLogTrace(4, "%s() -  DECODER_SHOW_VIDEO_WND put_Visible failed.hr=0x%x\n", kProcessFn,
                      hr);
    }
    return hr;
}

HRESULT DirectShow::HideVideoWindow() {
    if (m_pVideoDisplayControl != nullptr) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    ComPtr<IVideoWindow> window = RequestVideoWindow("DECODER_HIDE_VIDEO_WND", __LINE__, &hr);
    if (!window) {
        return hr;
    }
    if (FAILED(hr = window->put_Visible(OAFALSE))) {
        GraphLogTrace(4, "%s() - DECODER_HIDE_VIDEO_WND put_Visible failed.hr=0x%x\n", kProcessFn,
                      hr);
    }
    SM_Sleep(10);
    return hr;
}

HRESULT DirectShow::ResetGraph(PlayRequestSlot *playControl) {
    static const char *const fn = "DirectShow::FilterGraphReset";
    // The new graph holds none of the renderers; a mark left at 1 would make AddRendererOnce skip
    // the adding and leave the renderer outside the graph.
    m_evrAdded = m_vmr9Added = m_vmr7Added = m_defaultRendererAdded = m_dsoundAdded = 0;
    if (GetFilterGraphStatus() == 2) {
        // Scoped to this block, so this reference to the old graph is gone before ReleaseGraph.
        ComPtr<IMediaControl> control;
        if (SUCCEEDED(QueryMediaControlInterface(control.ReleaseAndGetAddressOf()))) {
            control->Stop();
        }
    }
    ReleaseGraph();
    HRESULT hr = CreateGraph();
    if (FAILED(hr)) {
        GraphLog("%s() - Create Filter Graph Failed!hr=0x%x\n", fn, hr);
        return hr;
    }
    // Fifo entries run only while the task's request slot is empty, so the
    // start restarts the current list.
    PlayRequestSlot emptyRequest{0, nullptr, 0};
    hr = DecoderPlayStart(&emptyRequest, playControl);
    if (FAILED(hr)) {
        GraphLogTrace(4, "%s() - DecoderPlayStart return value is:0x%x\n", fn, hr);
    } else {
        GraphLogTrace(6, "%s() - DecoderPlayStart Success!\n", fn);
    }
    return hr;
}
