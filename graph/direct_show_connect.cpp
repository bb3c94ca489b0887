// Connecting the demultiplexer's pins of a stream list to their decoders and
// the decoders to the renderers.
#include "graph/direct_show.h"
#include "graph_and_pins.h"
#include "graph_log.h"
#include "stream_kinds.h"

// Callers check the pin and the graph builder first. The decoder is passed by the address of its
// member, as ConnectPinToFilter takes it.
HRESULT DirectShow::ConnectDemuxPinToDecoder(DemuxPinInfo &record, IBaseFilter **decoder,
                                             const char *decoderName, const char *fn) {
    // The mark is set before the attempt and stays after a failure. It therefore means "tried":
    // the pin is not linked again until the mark is cleared with the removal of its decoder or the
    // table is refilled.
    record.connected = 1;
    HRESULT hr = ConnectPinToFilter(m_pGraphBuilder, record.pin, decoder, TRUE);
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to connect the audio demux out pin with the %s!hr=0x%x\n", fn,
                 decoderName, hr);
    }
    return hr;
}

// Walks the list in order and, for each video entry, the pins that match it. The first pin that
// gets past the decoder step settles the result; a list without video gives S_OK.
HRESULT DirectShow::ConnectVideoDecoderFilter(const EsList *list) {
    static const char *const fn = "DirectShow::ConnectVideoDecoderFilter";
    HRESULT hr = S_OK;
    for (uint16_t e = 0; e < list->count && e < ES_LIST_MAX_ENTRIES; ++e) {
        const EsListEntry &entry = list->entries[e];
        VideoCodec codec = VideoCodecOf(entry.streamType);
        if (codec == VideoCodec::None) {
            continue;
        }
        for (uint32_t i = 0; i < m_pins.Count(); ++i) {
            DemuxPinInfo &record = m_pins[i];
            if (!DemuxPinTable::Matches(record, entry, list->programNumber)) {
                continue;
            }
            // H.264 gets no decoder here: the video window is hidden and the search ends.
            if (codec == VideoCodec::H264) {
                DecoderHideVideoOnWindowedMode();
                return hr;
            }
            bool hevc = codec == VideoCodec::Hevc;
            IBaseFilter **decoder = hevc ? &m_pHEVCdecoder : &m_pMP2Videodecoder;
            const char *name = hevc ? "m_pHEVCdecoder" : "m_pMP2Videodecoder";
            // The order of the tests matters. A pin already marked, or one that cannot be linked,
            // skips the connection and goes straight to the renderer step. A failed connection
            // moves on to the next matching pin, and its error is returned if no later one
            // replaces it.
            if (record.connected == 0 && record.pin != nullptr && m_pGraphBuilder != nullptr &&
                FAILED(hr = ConnectDemuxPinToDecoder(record, decoder, name, fn))) {
                continue;
            }
            hr = ChooseRenderFilterConnectDecoderFilter(*decoder);
            if (FAILED(hr)) {
                GraphLog("%s() - Failed to connect the %s with the Render Filter!hr=0x%x\n", fn,
                         name, hr);
            }
            return hr;
        }
    }
    return hr;
}

// Follows the same walk as the video method, with the decoder member picked by stream type.
HRESULT DirectShow::ConnectAudioDecoderFilter(const EsList *list) {
    static const char *const fn = "DirectShow::ConnectAudioDecoderFilter";
    HRESULT hr = S_OK;
    for (uint16_t e = 0; e < list->count && e < ES_LIST_MAX_ENTRIES; ++e) {
        const EsListEntry &entry = list->entries[e];
        IBaseFilter **decoder = AudioDecoderFor(entry.streamType);
        // Video entries and audio types without a decoder end up here and are passed over.
        if (decoder == nullptr) {
            continue;
        }
        // Recognizes the decoder by comparing member addresses, which works even while the member
        // itself is null.
        const char *name = decoder == &m_pAC3decoder   ? "m_pAC3decoder"
                           : decoder == &m_pAACdecoder ? "m_pAACdecoder"
                                                       : "m_pMP2Audiodecoder";
        for (uint32_t i = 0; i < m_pins.Count(); ++i) {
            DemuxPinInfo &record = m_pins[i];
            if (!DemuxPinTable::Matches(record, entry, list->programNumber)) {
                continue;
            }
            // An audio pin already marked ends the call with its sound path untouched, whereas the
            // video method would go on to choose a renderer again.
            if (record.connected != 0) {
                return hr;
            }
            if (record.pin != nullptr && m_pGraphBuilder != nullptr &&
                FAILED(hr = ConnectDemuxPinToDecoder(record, decoder, name, fn))) {
                continue;
            }
            hr = ConnectDecodeAndSounderFilter(*decoder);
            if (FAILED(hr)) {
                GraphLog("%s() - Failed to connect the %s with the Sound Filter!hr=0x%x\n", fn,
                         name, hr);
            }
            return hr;
        }
    }
    return hr;
}
