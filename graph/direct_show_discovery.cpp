// Finding the demultiplexer's output pins of the wanted streams: the
// demultiplexer offers them only after it has parsed the stream, so it is
// reconnected and run until its pins cover the list.
#include "graph/direct_show.h"
#include "graph_and_pins.h"
#include "graph_log.h"
#include "media_type.h"
#include "module_config.h"
#include "runtime/sm_time.h"
#include "stick/link/analysis.h"

namespace {

// Gets the demultiplexer to expose output pins for a requested stream list. GetMCPushDemuxOutPin
// first asks m_pins whether the list is covered; if not, each attempt stops a running graph,
// reconnects source and demultiplexer, runs the graph, waits for parsing and refills m_pins from
// the pins found. Only the coverage check decides success, so the wait and the enumeration may
// fail without ending the loop. With a stream that never parses, the polling sleeps alone add up
// to about 10 x 2 s = 20 s.
constexpr int kDiscoveryAttempts = 10;
// The demultiplexer is given up to 2 s per attempt. The tables usually come
// with the first chunk of the stream, so the value is looked at every 10 ms:
// a coarser step would add most of itself to every channel switch.
constexpr int kParsingPolls = 200;
constexpr uint32_t kParsingPollMs = 10;

} // namespace

// Returns true without touching the connections when m_pins already covers the list. A decoder
// stop is noticed only between attempts, so one full polling wait can pass before it takes effect.
bool DirectShow::GetMCPushDemuxOutPin(const EsList *list) {
    static const char *const fn = "DirectShow::GetMCPushDemuxOutPin";
    bool found = m_pins.CoversList(*list);
    HRESULT hr = S_OK;
    for (int attempt = 0;
         !found && ANALYSIS_IsDecoderStopped() == 0 && attempt < kDiscoveryAttempts; ++attempt) {
        ComPtr<IMediaControl> control = MediaControl(fn, __LINE__, &hr);
        if (!control) {
            return false;
        }
        // Pins can be disconnected and connected only while their filters are stopped, so a
        // running graph (status 2) is stopped before the reconnection.
        if (GetFilterGraphStatus() == 2) {
            control->Stop();
        }
        if (FAILED(hr = RemoveDemuxFilterAndReconnect())) {
            GraphLog("%s() -  Failed to RemoveDemuxFilterAndReconnect.hr=0x%x\n", fn, hr);
            break;
        }
        if (GetFilterGraphStatus() == 0) {
            control->Run();
        }
        MCDemuxerInitialParsingDone();
        EnumMCPushDemuxOutPin();
        found = m_pins.CoversList(*list);
    }
    // After the loop the graph is left stopped whether or not the pins were found, since
    // DecoderPlayStart goes on to add and connect decoders.
    if (GetFilterGraphStatus() == 2) {
        ComPtr<IMediaControl> control = MediaControl(fn, __LINE__, &hr);
        if (control) {
            control->Stop();
        }
    }
    return found;
}

HRESULT DirectShow::RemoveDemuxFilterAndReconnect() {
    static const char *const fn = "DirectShow::RemoveDemuxFilterAndReconnect";
    HRESULT hr = DisconnectFilter(m_pGraphBuilder, m_pDemuxFilter);
    if (FAILED(hr)) {
        GraphLogTrace(4, "%s() - Failed to disconnect the Demux filter!hr=0x%x\n", fn, hr);
    }
    ComPtr<IPin> sourceOut;
    hr = FindPinByMajorType(m_pSourceFilter, MEDIATYPE_Stream, PINDIR_OUTPUT, nullptr,
                            sourceOut.ReleaseAndGetAddressOf());
    if (!sourceOut) {
        // A search can succeed and still yield no pin; E_FAIL then keeps the caller from taking
        // the missing pin for a connection.
        hr = FAILED(hr) ? hr : E_FAIL;
        GraphLogTrace(4, "%s() - Failed to find the source filter out pin!hr=0x%x\n", fn, hr);
        return hr;
    }
    ComPtr<IPin> demuxIn;
    hr = FindPinByDirection(m_pDemuxFilter, PINDIR_INPUT, TRUE, demuxIn.ReleaseAndGetAddressOf());
    if (!demuxIn) {
        hr = FAILED(hr) ? hr : E_FAIL;
        GraphLogTrace(4, "%s() - Failed to find MC Push demuxer input pin!hr=0x%x\n", fn, hr);
        return hr;
    }
    // ConnectDirect puts no other filter in between, and the null media type leaves the format to
    // the two pins.
    hr = m_pGraphBuilder->ConnectDirect(sourceOut.Get(), demuxIn.Get(), nullptr);
    if (FAILED(hr)) {
        GraphLogTrace(
            4, "%s() - Failed to connect the source filter with the MC Push demuxer!hr=0x%x\n", fn,
            hr);
    }
    return hr;
}

HRESULT DirectShow::MCDemuxerInitialParsingDone() {
    static const char *const fn = "DirectShow::MCDemuxerInitialParsingDone";
    if (m_pDemuxFilter == nullptr) {
        GraphLog("%s() - can not find demultiplexer.\n", fn);
        return E_FAIL;
    }
    ComPtr<IModuleConfig> config;
    HRESULT hr = m_pDemuxFilter->QueryInterface(
        IID_IModuleConfig, reinterpret_cast<void **>(config.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        GraphLog("%s() - MPEG-2 demultiplexer: Can't get pDemuxModuleConfig interface.hr=0x%x\n",
                 fn, hr);
        return hr;
    }
    for (int poll = 0; poll < kParsingPolls; ++poll) {
        VARIANT done;
        VariantInit(&done);
        // A failed GetValue counts as not done yet and is tried again at the next poll.
        if (SUCCEEDED(config->GetValue(&DEMUX_PARSING_DONE, &done)) && done.ulVal != 0) {
            break;
        }
        SM_Sleep(kParsingPollMs);
    }
    GraphLog("%s() - Find Demux Out Pins successfully!\n", fn);
    return S_OK;
}

bool DirectShow::EnumMCPushDemuxOutPin() {
    IPin *pins[DEMUX_PIN_MAX];
    ULONG count = DEMUX_PIN_MAX;
    PIN_DIRECTION output = PINDIR_OUTPUT;
    HRESULT hr = CountPinsByDirection(m_pDemuxFilter, &output, nullptr, pins, &count);
    // With no pin found m_pins keeps its old content, which did not cover the list, so the
    // caller's next coverage check fails too.
    if (count == 0) {
        GraphLog("%s() - \nERROR: Failed to find any MPEG-2 push demux output pins!hr=0x%x\n",
                 "DirectShow::EnumMCPushDemuxOutPin", hr);
        return false;
    }
    m_pins.Fill(pins, count);
    return true;
}
