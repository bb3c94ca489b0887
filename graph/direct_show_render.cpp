// Connecting a decoder's output to the video renderer or to the DirectSound
// renderer.
#include "com_ptr.h"
#include "graph/direct_show.h"
#include "graph_and_pins.h"
#include "graph_log.h"
#include "media_type.h"
#include "video_sink.h"

// Connects a decoder's output pin to a renderer, which is added to the graph first if needed. Each
// renderer has a mark: it is set when AddFilter succeeds, so a later connection skips the adding,
// and cleared when the pin connection fails. Video goes to the first existing renderer in a fixed
// order, which then gets its window; sound goes to the DirectSound renderer, whose clock is
// offered to the graph before its pin is connected. The graph has to be stopped meanwhile, since
// pins cannot be connected in a running one.
HRESULT DirectShow::AddRendererOnce(IBaseFilter *renderer, uint8_t *addedMark) {
    if (*addedMark != 0) {
        return S_OK;
    }
    HRESULT hr = m_pGraphBuilder->AddFilter(renderer, nullptr);
    if (SUCCEEDED(hr)) {
        *addedMark = 1;
    }
    return hr;
}

// A renderer whose connection failed was removed from the graph; the next
// connection adds it again.
void DirectShow::ForgetRenderer(uint8_t *addedMark) {
    *addedMark = 0;
}

// The first renderer that exists is used: enhanced, then 9, then 7, then the default one. If its
// connection fails the error is returned and the next is not tried.
HRESULT DirectShow::ChooseRenderFilterConnectDecoderFilter(IBaseFilter *decoder) {
    static const char *const fn = "DirectShow::ChooseRenderFilterConnectDecoderFilter";
    ComPtr<IPin> out;
    HRESULT hr = FindPinByMajorType(decoder, MEDIATYPE_Video, PINDIR_OUTPUT, nullptr,
                                    out.ReleaseAndGetAddressOf());
    if (!out) {
        // A search that succeeds without a pin must still come back as a failure.
        hr = FAILED(hr) ? hr : E_FAIL;
        GraphLog("%s() - Failed to find the pDecoderFilter OutPin!hr=0x%x\n", fn, hr);
        return hr;
    }
    if (m_pEnhancedVideoRenderFilter != nullptr) {
        return ConnectDecoderWithEnhancedVideoRender(out.Get());
    }
    if (m_pWndModeRender9Filter != nullptr) {
        return ConnectDecoderWithWindowRender(out.Get(), m_pWndModeRender9Filter, &m_vmr9Added,
                                              "DirectShow::ConnectDecoderWithRender9Filter",
                                              "m_pWndModeRender9Filter");
    }
    if (m_pWndModeRender7Filter != nullptr) {
        return ConnectDecoderWithWindowRender(out.Get(), m_pWndModeRender7Filter, &m_vmr7Added,
                                              "DirectShow::ConnectDecoderWithRender7Filter",
                                              "m_pWndModeRender7Filter");
    }
    if (m_pWndModeRenderFilter != nullptr) {
        return ConnectDecoderWithWindowRender(
            out.Get(), m_pWndModeRenderFilter, &m_defaultRendererAdded,
            "DirectShow::ConnectDecoderWithRenderFilter", "m_pWndModeRenderFilter");
    }
    GraphLogTrace(4, "%s() - No video renderer in the graph: the picture cannot be shown!\n", fn);
    return E_FAIL;
}

HRESULT DirectShow::ConnectDecoderWithWindowRender(IPin *decoderOut, IBaseFilter *renderer,
                                                   uint8_t *addedMark, const char *fn,
                                                   const char *label) {
    HRESULT hr = AddRendererOnce(renderer, addedMark);
    if (FAILED(hr)) {
        GraphLog("%s() - First add  %s fail!hr=0x%x\n", fn, label, hr);
        return hr;
    }
    IBaseFilter *target = renderer;
    hr = ConnectPinToFilter(m_pGraphBuilder, decoderOut, &target, FALSE);
    if (FAILED(hr)) {
        ForgetRenderer(addedMark);
        GraphLog("%s() - Failed to connect  pDecoderOutPin with %s!hr=0x%x\n", fn, label, hr);
        return hr;
    }
    // Kept apart from hr and only logged: the pins are connected by now, so a window error does
    // not make the connection count as failed, and the mark stays set.
    HRESULT windowed = DecoderSetWindowedMode();
    if (FAILED(windowed)) {
        GraphLog("%s() -  DecoderSetWindowedMode failed.hr=0x%x Line:%d\n", fn, windowed, __LINE__);
    }
    return S_OK;
}

HRESULT DirectShow::ConnectDecoderWithEnhancedVideoRender(IPin *decoderOut) {
    static const char *const fn = "DirectShow::ConnectDecoderWithEnhancedVideoRender";
    HRESULT hr = AddRendererOnce(m_pEnhancedVideoRenderFilter, &m_evrAdded);
    if (FAILED(hr)) {
        GraphLog("%s() - First add  m_pWndModeRender9Filter fail!hr=0x%x\n", fn, hr);
        return hr;
    }
    // ConnectPinToFilter gets the address of the pointer, so a local copy keeps the member itself
    // out of its reach.
    IBaseFilter *target = m_pEnhancedVideoRenderFilter;
    hr = ConnectPinToFilter(m_pGraphBuilder, decoderOut, &target, FALSE);
    if (FAILED(hr)) {
        ForgetRenderer(&m_evrAdded);
        GraphLog("%s() - Failed to connect  pDecoderOutPin with m_pWndModeRender9Filter!hr=0x%x\n",
                 fn, hr);
        return hr;
    }
    ApplyEvrWindow(fn);
    return S_OK;
}

HRESULT DirectShow::ApplyEvrWindow(const char *fn) {
    if (m_pVideoDisplayControl == nullptr) {
        GraphLogTrace(4, "%s() -  QueryInterface failed.hr=0x%x Line:%d\n", fn, E_NOINTERFACE,
                      __LINE__);
        return E_NOINTERFACE;
    }
    // The window comes first because the position set next is a rectangle in its client area.
    m_pVideoDisplayControl->SetVideoWindow(m_hVideoWnd);
    return ApplyEvrVideoPosition(fn);
}

// Uses m_pVideoDisplayControl without a check, so callers must have tested it for null.
HRESULT DirectShow::ApplyEvrVideoPosition(const char *fn) {
    int width = 0;
    int height = 0;
    tavello::dshow::VideoSinkClientSize(m_hVideoWnd, &width, &height);
    // The right and bottom edges are exclusive, so a 1280 x 720 client area gives {0, 0, 1280,
    // 720}. The null source argument below leaves the shown part of the picture as it is.
    RECT destination{0, 0, width, height};
    HRESULT hr = m_pVideoDisplayControl->SetVideoPosition(nullptr, &destination);
    if (FAILED(hr)) {
        GraphLogTrace(4, "%s() -  SetVideoPosition failed.hr=0x%x Line:%d\n", fn, hr, __LINE__);
    }
    return hr;
}

// Makes the DirectSound renderer the graph's clock, so that video is timed by the sound output.
// m_pDSounderFilter must not be null; ConnectDecodeAndSounderFilter checks it before the call.
HRESULT DirectShow::SetAVSynOption() {
    static const char *const fn = "DirectShow::SetAVSynOption";
    ComPtr<IMediaFilter> graphFilter;
    HRESULT hr = m_pGraphBuilder->QueryInterface(
        IID_IMediaFilter, reinterpret_cast<void **>(graphFilter.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to QueryInterface pGraphFilter.hr=0x%x\n", fn, hr);
        return hr;
    }
    ComPtr<IReferenceClock> clock;
    hr = m_pDSounderFilter->QueryInterface(
        IID_IReferenceClock, reinterpret_cast<void **>(clock.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to QueryInterface pRefClock.hr=0x%x\n", fn, hr);
        return hr;
    }
    // The graph takes its own reference to the clock, so the local pointer may be released at
    // return.
    hr = graphFilter->SetSyncSource(clock.Get());
    if (FAILED(hr)) {
        GraphLog("%s() - Set RefClock fail.hr=0x%x\n", fn, hr);
    }
    return hr;
}

HRESULT DirectShow::ConnectDecodeAndSounderFilter(IBaseFilter *decoder) {
    static const char *const fn = "DirectShow::ConnectDecodeAndSounderFilter";
    ComPtr<IPin> out;
    HRESULT hr = FindPinByMajorType(decoder, MEDIATYPE_Audio, PINDIR_OUTPUT, nullptr,
                                    out.ReleaseAndGetAddressOf());
    if (!out) {
        hr = FAILED(hr) ? hr : E_FAIL;
        GraphLog("%s() - Failed to find the pDecoderFilter OutPin!hr=0x%x\n", fn, hr);
        return hr;
    }
    if (m_pDSounderFilter == nullptr) {
        return E_FAIL;
    }
    hr = AddRendererOnce(m_pDSounderFilter, &m_dsoundAdded);
    if (FAILED(hr)) {
        return hr;
    }
    // The result is ignored: if the clock cannot be set, the sound is still connected.
    SetAVSynOption();
    IBaseFilter *target = m_pDSounderFilter;
    hr = ConnectPinToFilter(m_pGraphBuilder, out.Get(), &target, FALSE);
    if (FAILED(hr)) {
        ForgetRenderer(&m_dsoundAdded);
        GraphLog("%s() - Failed to connect pDecoderOutPin with the m_pDSounderFilter!hr=0x%x\n", fn,
                 hr);
    }
    return hr;
}
