// Building and releasing the playback graph.
#include "graph/direct_show.h"
#include "class_factory.h"
#include "com_ptr.h"
#include "graph_and_pins.h"
#include "graph_log.h"
#include "module_config.h"
#include "ostrin_usb_ts.h"

#include <atomic>

namespace {

// Holds a plain pointer without ownership. It is atomic because the decoder task loads it while
// other code may be replacing it.
std::atomic<DirectShow *> g_instance{nullptr};

HRESULT CreateFilter(REFCLSID clsid, IBaseFilter **filter) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                            reinterpret_cast<void **>(filter));
}

// Setting the member to null makes a second release harmless, which lets ReleaseGraph run on a
// graph that is partly built or already released.
template <typename T> void ReleaseMember(T **member) {
    if (*member != nullptr) {
        (*member)->Release();
        *member = nullptr;
    }
}

// The value goes in through ulVal even for VT_I4, since both types share the same four bytes of
// the VARIANT. A number owns no memory, so the VARIANT needs no clearing afterwards.
HRESULT SetOption(IModuleConfig *config, const GUID &param, VARTYPE type, uint32_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.ulVal = value;
    return config->SetValue(&param, &v);
}

void Commit(IModuleConfig *config) {
    VARIANT reason;
    VariantInit(&reason);
    config->CommitChanges(&reason);
}

} // namespace

DirectShow *DirectShow::Instance() {
    return g_instance.load();
}

void DirectShow::SetInstance(DirectShow *instance) {
    g_instance.store(instance);
}

DirectShow::DirectShow() {
    CoUninitialize();
    // COM refuses a different apartment model on a thread that already has one. A failure is
    // logged and construction goes on; graph creation then reports its own errors.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to initialize the COM engine!hr=0x%x\n", "DirectShow::DirectShow",
                 hr);
    }
}

DirectShow::~DirectShow() {
    // The interfaces must be released while COM is still initialized on this thread, so the graph
    // goes before CoUninitialize.
    ReleaseGraph();
    CoUninitialize();
}

// Builds the graph in dependent steps: the two builders, the source, the demultiplexer, then the
// renderers. Source and demultiplexer are added to the graph here, while the renderers are merely
// created. Decoders come later, once a stream list is known.
HRESULT DirectShow::CreateGraph() {
    static const char *const fn = "DirectShow::CreateGraph";
    // One existing builder is enough to count as a graph, so repeated calls return S_OK and change
    // nothing.
    if (m_pGraphBuilder != nullptr || m_pCaptureGraphBuilder != nullptr) {
        return S_OK;
    }
    HRESULT hr = CreateGraphAndCaptureBuilder(&m_pGraphBuilder, &m_pCaptureGraphBuilder);
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to initialize the filter graph manager!hr=0x%x\n", fn, hr);
        return hr;
    }
    // In the chain below each step runs only if the one before succeeded. The first failure stays
    // in hr, skips the remaining steps and leads to the release at the end.
    hr = COstrinUsbTs::Create(&m_pSourceFilter);
    if (FAILED(hr)) {
        GraphLog(
            "%s() - Failed to create source filter instance, possibly not registered!hr=0x%x\n", fn,
            hr);
    } else if (FAILED(hr = m_pGraphBuilder->AddFilter(m_pSourceFilter, nullptr))) {
        GraphLog("%s() - Failed to add the USB-TS SourceFilter to the filter graph, possibly not "
                 "registered!hr=0x%x\n",
                 fn, hr);
    } else if (FAILED(hr = CreateFilter(CLSID_MCPushDemux, &m_pDemuxFilter))) {
        GraphLogTrace(4,
                      "%s() - Failed to create demux filter instance, possibly not "
                      "registered!hr=0x%x\n",
                      fn, hr);
    } else if (FAILED(hr = m_pGraphBuilder->AddFilter(m_pDemuxFilter, nullptr))) {
        GraphLogTrace(4,
                      "%s() - Failed to add the MPEG-2 demultiplexer to the filter graph, possibly "
                      "not registered!hr=0x%x\n",
                      fn, hr);
    } else {
        SetDemuxOptions();
        // The result is not taken into hr. The sound renderer created next decides whether the
        // finished graph is kept, so a graph can exist with no video renderer.
        CreateVideoRenderer();
        hr = CreateFilter(CLSID_DSoundRender, &m_pDSounderFilter);
        if (FAILED(hr)) {
            GraphLog("%s() - Failed to create sound render filter instance, possibly not "
                     "registered!hr=0x%x\n",
                     fn, hr);
        }
    }
    if (FAILED(hr)) {
        // A half-built graph is no graph: the decoder task must find none.
        ReleaseGraph();
    }
    return hr;
}

// The options are best effort: a demultiplexer without the configuration interface keeps its
// defaults, and CreateGraph carries on.
void DirectShow::SetDemuxOptions() {
    if (m_pDemuxFilter == nullptr) {
        GraphLog("%s() - Cannot find the demux filter!\n", "DirectShow::SetDemuxOptions");
        return;
    }
    ComPtr<IModuleConfig> config;
    if (FAILED(m_pDemuxFilter->QueryInterface(
            IID_IModuleConfig, reinterpret_cast<void **>(config.ReleaseAndGetAddressOf())))) {
        return;
    }
    SetOption(config.Get(), DEMUX_OPTION_1, VT_UI4, 1);
    SetOption(config.Get(), DEMUX_OPTION_2, VT_I4, 1);
    SetOption(config.Get(), DEMUX_OPTION_3, VT_UI4, 0);
    // The values are set one by one and committed together, so the commit has to come last.
    Commit(config.Get());
}

// Needs an existing HEVC decoder, because the member is used unchecked; CreateDecoderFilters calls
// this right after creating one. Each option is tried on its own, so one refused option is logged
// and the others are still set and committed.
void DirectShow::SetHevcOptions() {
    static const char *const fn = "DirectShow::SetHevcOptions";
    ComPtr<IModuleConfig> config;
    HRESULT hr = m_pHEVCdecoder->QueryInterface(
        IID_IModuleConfig, reinterpret_cast<void **>(config.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        GraphLog("%s() - HEVCdecoder: Can't get pHevcModuleConfig interface.hr=0x%x\n", fn, hr);
        return;
    }
    if (FAILED(hr = SetOption(config.Get(), HEVC_DEMULTIPLEXER_MODE, VT_UI4, 1))) {
        GraphLog("%s() - HEVCdecoder Config: Can't ModuleConfig Demultiplexer.hr=0x%x\n", fn, hr);
    }
    if (FAILED(hr = SetOption(config.Get(), HEVC_ERROR_CONCEALMENT, VT_UI4, 0))) {
        GraphLog("%s() - Decoder Config: Can't MC_ErrorConcealment.hr=0x%x\n", fn, hr);
    }
    // Reduces the setting to 0 or 1: a configured 2 is passed on as 1.
    uint32_t acceleration = GraphHardwareAcceleration() != 0 ? 1 : 0;
    if (FAILED(hr = SetOption(config.Get(), HEVC_HARDWARE_ACCELERATION, VT_UI4, acceleration))) {
        GraphLog("%s() - HEVCdecoder Config: Config hardware acceleration failed.hr=0x%x\n", fn,
                 hr);
    }
    Commit(config.Get());
}

// Tries the renderers in order of preference and stops at the first that can be created, so one
// call fills at most one renderer member. Its messages carry the name of CreateGraph.
HRESULT DirectShow::CreateVideoRenderer() {
    static const char *const fn = "DirectShow::CreateGraph";
    HRESULT hr = E_FAIL;
    if (GraphHardwareAcceleration() != 0) {
        hr = CreateFilter(CLSID_EnhancedVideoRenderer, &m_pEnhancedVideoRenderFilter);
        if (SUCCEEDED(hr)) {
            // The display control is reached through the renderer's service interface. If either
            // request fails, the renderer is still used and m_pVideoDisplayControl stays unset, so
            // its users must allow for null.
            if (SUCCEEDED(m_pEnhancedVideoRenderFilter->QueryInterface(
                    IID_IMFGetService, reinterpret_cast<void **>(&m_pGetService)))) {
                m_pGetService->GetService(MR_VIDEO_RENDER_SERVICE, IID_IMFVideoDisplayControl,
                                          reinterpret_cast<void **>(&m_pVideoDisplayControl));
            }
            return hr;
        }
        GraphLog("%s() - Failed to create CLSID_EnhancedVideoRenderer instance, possibly not "
                 "registered!hr=0x%x\n",
                 fn, hr);
    }
    // Ties each class to its own member, so that later code can tell from the filled member which
    // renderer was chosen.
    struct Choice {
        const CLSID *clsid;
        IBaseFilter **member;
        const char *name;
    };
    const Choice choices[] = {
        {&CLSID_VideoMixingRenderer9, &m_pWndModeRender9Filter, "CLSID_VideoMixingRenderer9"},
        {&CLSID_VideoMixingRenderer7, &m_pWndModeRender7Filter, "CLSID_VideoMixingRenderer7"},
        {&CLSID_VideoRendererDefault, &m_pWndModeRenderFilter, "CLSID_VideoRendererDefault"},
    };
    // Reached without hardware acceleration, or when the enhanced renderer could not be created.
    // If none of the three works either, the last error is returned.
    for (const Choice &choice : choices) {
        hr = CreateFilter(*choice.clsid, choice.member);
        if (SUCCEEDED(hr)) {
            return hr;
        }
        GraphLog("%s() - Failed to create %s instance, possibly not registered!hr=0x%x\n", fn,
                 choice.name, hr);
    }
    return hr;
}

// Serves both the destructor and a failed CreateGraph, so any member may still be null here.
void DirectShow::ReleaseGraph() {
    // The renderers go with the graph, and with them what their marks say.
    m_evrAdded = m_vmr9Added = m_vmr7Added = m_defaultRendererAdded = m_dsoundAdded = 0;
    // The table holds references to pins of the demultiplexer, so they are given back before the
    // filter itself.
    m_pins.Clear();
    ReleaseMember(&m_pSourceFilter);
    ReleaseMember(&m_pDemuxFilter);
    ReleaseMember(&m_pHEVCdecoder);
    ReleaseMember(&m_pMP2Videodecoder);
    ReleaseMember(&m_pAC3decoder);
    ReleaseMember(&m_pAACdecoder);
    ReleaseMember(&m_pMP2Audiodecoder);
    ReleaseMember(&m_pWndModeRenderFilter);
    ReleaseMember(&m_pWndModeRender7Filter);
    ReleaseMember(&m_pWndModeRender9Filter);
    // The display control was obtained from the service interface, and that from the renderer;
    // they are released in the reverse order.
    ReleaseMember(&m_pVideoDisplayControl);
    ReleaseMember(&m_pGetService);
    ReleaseMember(&m_pEnhancedVideoRenderFilter);
    ReleaseMember(&m_pDSounderFilter);
    // The builders go last, after the references to the filters that were added to their graph.
    ReleaseGraphAndCaptureBuilder(&m_pGraphBuilder, &m_pCaptureGraphBuilder);
}
