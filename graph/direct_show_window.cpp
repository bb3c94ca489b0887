// The graph's state query and the video window of VMR-9, VMR-7 and the
// default renderer, and the aspect-ratio mode of every renderer.
#include "com_ptr.h"
#include "graph/direct_show.h"
#include "graph_log.h"
#include "video_sink.h"

namespace {

// Reports the graph's run state and attaches the video to its owner window through the graph
// manager's IVideoWindow. Showing and hiding take the same path: obtain the interface, let
// SetDisplayWindowHWND set owner, position, style and message drain, then set visibility. That
// set-up also reapplies the stored aspect-ratio mode, which SetAspectRatioMode passes to the first
// renderer it finds.
constexpr LONG kVideoWindowStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

template <typename Control>
HRESULT SetMixerAspectRatio(IBaseFilter *renderer, REFIID iid, DWORD mode) {
    // The control interface is held only for this one call. The mode travels as a DWORD so that
    // the different VMR-7 and VMR-9 enumerations fit the same template.
    ComPtr<Control> control;
    HRESULT hr =
        renderer->QueryInterface(iid, reinterpret_cast<void **>(control.ReleaseAndGetAddressOf()));
    return SUCCEEDED(hr) ? control->SetAspectRatioMode(mode) : hr;
}

} // namespace

HRESULT DirectShow::QueryMediaControlInterface(IMediaControl **control) {
    // On success the caller owns a reference on the interface and must release it.
    HRESULT hr =
        m_pGraphBuilder != nullptr
            ? m_pGraphBuilder->QueryInterface(IID_IMediaControl, reinterpret_cast<void **>(control))
            : E_FAIL;
    if (FAILED(hr)) {
        GraphLog("%s() -  Could not access IMediaControl interface.hr=0x%x\n",
                 "DirectShow::QueryMediaControlInterface", hr);
    }
    return hr;
}

HRESULT DirectShow::QueryVideoWindowInterface(IVideoWindow **window) {
    HRESULT hr =
        m_pGraphBuilder != nullptr
            ? m_pGraphBuilder->QueryInterface(IID_IVideoWindow, reinterpret_cast<void **>(window))
            : E_FAIL;
    if (FAILED(hr)) {
        GraphLog("%s() -  Could not access IID_IVideoWindow interface.hr=0x%x\n",
                 "DirectShow::QueryVideoWindowInterface", hr);
    }
    return hr;
}

HRESULT DirectShow::GetFilterGraphStatus() {
    // The result is an HRESULT only on failure. Otherwise 0 means stopped or no graph at all and 2
    // means running, so SUCCEEDED alone does not tell the two apart.
    if (m_pGraphBuilder == nullptr) {
        return 0;
    }
    ComPtr<IMediaControl> control;
    HRESULT hr = QueryMediaControlInterface(control.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    OAFilterState state = State_Stopped;
    // The timeout of -1 is INFINITE: the call blocks until a pending state change has finished.
    hr = control->GetState(-1, &state);
    if (FAILED(hr)) {
        return hr;
    }
    if (state == State_Running) {
        return 2;
    }
    return state == State_Stopped ? 0 : hr;
}

HRESULT DirectShow::SetDisplayWindowHWND(IVideoWindow *window, OAHWND hwnd) {
    static const char *const fn = "DirectShow::SetDisplayWindowHWND";
    if (window == nullptr || hwnd == 0) {
        // Both values are cut to 32 bits to match %X, so a 64-bit build logs only their lower
        // half.
        GraphLog("%s() -  Invalid parameters(0x%X, 0x%X)\n", fn,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)),
                 static_cast<unsigned>(hwnd));
        return E_FAIL;
    }
    // The owner comes first, so that the position 0, 0 set below is relative to its client area
    // and not to the screen.
    HRESULT hr = window->put_Owner(hwnd);
    if (FAILED(hr)) {
        GraphLog("%s() - pVideoWindow put_Owner Failed.hr=0x%x\n", fn, hr);
        return hr;
    }
    int width = 0;
    int height = 0;
    tavello::dshow::VideoSinkClientSize(hwnd, &width, &height);
    if (FAILED(hr = window->SetWindowPosition(0, 0, width, height))) {
        GraphLog("%s() - pVideoWindow SetWindowPosition Failed.hr=0x%x\n", fn, hr);
        return hr;
    }
    // This replaces the whole style, so the video window has neither caption nor border. The clip
    // flags keep it from painting over sibling and child windows.
    if (FAILED(hr = window->put_WindowStyle(kVideoWindowStyle))) {
        GraphLog("%s() - pVideoWindow put_WindowStyle Failed.hr=0x%x\n", fn, hr);
        return hr;
    }
    // The renderer may be newer than the stored mode, so the mode is applied again here. Its
    // result is ignored: a renderer that refuses the mode still gets its window.
    SetAspectRatioMode(GraphAspectRatioMode());
    // The drain passes mouse and keyboard messages of the video window on to the owner. A failure
    // here is returned with owner, position and style already in place.
    if (FAILED(hr = window->put_MessageDrain(hwnd))) {
        GraphLog("%s() - pVideoWindow put_MessageDrain Failed.hr=0x%x\n", fn, hr);
    }
    return hr;
}

HRESULT DirectShow::DecoderSetWindowedMode() {
    static const char *const fn = "DirectShow::DecoderSetWindowedMode";
    ComPtr<IVideoWindow> window;
    HRESULT hr = QueryVideoWindowInterface(window.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    // Without a window handle the set-up is skipped and hr keeps the success of the query, so the
    // video is shown without an owner.
    if (m_hVideoWnd != 0 && FAILED(hr = SetDisplayWindowHWND(window.Get(), m_hVideoWnd))) {
        GraphLog("%s() - SetDisplayWindowHWND Failed.hr=0x%x\n", fn, hr);
        return hr;
    }
    if (FAILED(hr = window->put_Visible(OATRUE))) {
        GraphLog("%s() - pVideoWindow put_Visible Failed.hr=0x%x\n", fn, hr);
        return hr;
    }
    if (FAILED(hr = window->HideCursor(OATRUE))) {
        GraphLog("%s() - pVideoWindow HideCursor Failed.hr=0x%x\n", fn, hr);
    }
    return hr;
}

HRESULT DirectShow::DecoderHideVideoOnWindowedMode() {
    ComPtr<IVideoWindow> window;
    if (FAILED(QueryVideoWindowInterface(window.ReleaseAndGetAddressOf()))) {
        // As an HRESULT, -1 is a failure too, so FAILED works on it; the query has already logged
        // the cause.
        return -1;
    }
    if (m_hVideoWnd != 0) {
        // The result is not checked, so the window is hidden even when its set-up fails.
        SetDisplayWindowHWND(window.Get(), m_hVideoWnd);
    }
    HRESULT hr = window->put_Visible(OAFALSE);
    if (FAILED(hr)) {
        GraphLog("%s() - pVideoWindow->put_Visible Failed.hr=0x%x\n",
                 "DirectShow::DecoderHideVideoOnWindowedMode", hr);
    }
    return hr;
}

HRESULT DirectShow::SetAspectRatioMode(int mode) {
    // The mode is stored before any renderer is looked for, so it is kept when none exists yet or
    // the renderer refuses it.
    SetGraphAspectRatioMode(mode);
    // Only the first renderer present is served, in the order EVR, VMR-9, VMR-7. Mode 0 keeps the
    // picture's proportions; any other value, such as 1, turns that off.
    if (m_pEnhancedVideoRenderFilter != nullptr) {
        if (m_pVideoDisplayControl == nullptr) {
            return S_OK;
        }
        return m_pVideoDisplayControl->SetAspectRatioMode(mode == 0 ? MFVideoARMode_PreservePicture
                                                                    : MFVideoARMode_None);
    }
    if (m_pWndModeRender9Filter != nullptr) {
        return SetMixerAspectRatio<IVMRAspectRatioControl9>(
            m_pWndModeRender9Filter, IID_IVMRAspectRatioControl9,
            mode == 0 ? VMR9ARMode_LetterBox : VMR9ARMode_None);
    }
    if (m_pWndModeRender7Filter != nullptr) {
        return SetMixerAspectRatio<IVMRAspectRatioControl>(
            m_pWndModeRender7Filter, IID_IVMRAspectRatioControl,
            mode == 0 ? VMR_ARMODE_LETTER_BOX : VMR_ARMODE_NONE);
    }
    // With the default renderer, or none, the mode is only stored.
    return S_OK;
}
