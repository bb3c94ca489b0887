// Creating, inserting and removing the decoder filters of a stream list.
#include "class_factory.h"
#include "graph/direct_show.h"
#include "graph_and_pins.h"
#include "graph_log.h"
#include "stream_kinds.h"

namespace {

// Describes one kind of decoder: the class to create and the words for its log messages. The
// instance itself lives in a member of DirectShow.
struct DecoderChoice {
    const CLSID *clsid;
    const char *createName; // in "Failed to create %s decoder instance"
    const char *label;      // in "Failed to find/add/remove the %s filter"
};

const DecoderChoice kHevc{&CLSID_HEVCDecoder, "hevc", "HEVC Decoder"};
const DecoderChoice kMpeg2Video{&CLSID_MPEG2VideoDecoder, "mpeg2 video", "MPEG2 Video Decoder"};
const DecoderChoice kAc3{&CLSID_DDPAudioDecoder, "ac3", "AC3 Decoder"};
const DecoderChoice kAac{&CLSID_MPEGAudioDecoder, "aac", "AAC Decoder"};
// Shares its class with AAC but has a member of its own, so the two are separate instances and are
// added and removed independently.
const DecoderChoice kMpegAudio{&CLSID_MPEGAudioDecoder, "mpeg2 audio", "MPEG2 Audio Decoder"};

// Must cover the same codecs as AudioDecoderFor, because callers use the two results together and
// dereference this one without a check.
const DecoderChoice *AudioChoice(AudioCodec codec) {
    switch (codec) {
    case AudioCodec::Ac3:
        return &kAc3;
    case AudioCodec::Aac:
        return &kAac;
    case AudioCodec::MpegAudio:
        return &kMpegAudio;
    default:
        return nullptr;
    }
}

// Creates the decoder unless it exists; logs a failure.
HRESULT CreateDecoder(const DecoderChoice &choice, IBaseFilter **decoder, const char *fn) {
    // An existing decoder is kept with its settings, so calling again for the same codec costs
    // nothing.
    if (*decoder != nullptr) {
        return S_OK;
    }
    HRESULT hr = CoCreateInstance(*choice.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void **>(decoder));
    if (FAILED(hr)) {
        GraphLogTrace(4,
                      "%s() - Failed to create %s decoder instance, possibly not "
                      "registered!hr=0x%x\n",
                      fn, choice.createName, hr);
    }
    return hr;
}

HRESULT AddDecoder(IGraphBuilder *graph, const DecoderChoice &choice, IBaseFilter *decoder,
                   const char *fn) {
    // A decoder that could not be created arrives here as null and becomes E_FAIL, so callers may
    // ignore the result of the creation.
    if (decoder == nullptr) {
        GraphLog("%s() - Failed to find %s filter to the filter graph, possibly not registered!\n",
                 fn, choice.label);
        return E_FAIL;
    }
    HRESULT hr = graph->AddFilter(decoder, nullptr);
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to add the %s filter to the filter graph, possibly not "
                 "registered!hr=0x%x\n",
                 fn, choice.label, hr);
    }
    return hr;
}

} // namespace

// Returns the address of the member, so callers can create into it or set it to null. A null
// result means the type has no audio decoder; a valid address may still hold a null member.
IBaseFilter **DirectShow::AudioDecoderFor(uint32_t streamType) {
    switch (AudioCodecOf(streamType)) {
    case AudioCodec::Ac3:
        return &m_pAC3decoder;
    case AudioCodec::Aac:
        return &m_pAACdecoder;
    case AudioCodec::MpegAudio:
        return &m_pMP2Audiodecoder;
    default:
        return nullptr;
    }
}

// Looks at the first video and the first audio entry and ignores further ones. The return value
// speaks for audio alone: a failed video decoder is logged and its member stays null, and a list
// without audio gives S_OK.
HRESULT DirectShow::CreateDecoderFilters(const EsList *list) {
    static const char *const fn = "DirectShow::CreateDecoderFilters";
    int video = FirstVideoEntry(*list);
    if (video >= 0) {
        VideoCodec codec = VideoCodecOf(list->entries[video].streamType);
        // The options are set once, directly after creation. A decoder that already exists is not
        // configured again, so a changed acceleration setting reaches it only after it has been
        // removed and created anew.
        if (codec == VideoCodec::Hevc && m_pHEVCdecoder == nullptr &&
            SUCCEEDED(CreateDecoder(kHevc, &m_pHEVCdecoder, fn))) {
            SetHevcOptions();
        } else if (codec == VideoCodec::Mpeg2) {
            CreateDecoder(kMpeg2Video, &m_pMP2Videodecoder, fn);
        }
    }
    int audio = FirstAudioEntry(*list);
    if (audio < 0) {
        return S_OK;
    }
    uint32_t type = list->entries[audio].streamType;
    // Relies on FirstAudioEntry returning entries whose codec AudioChoice knows, since its result
    // is dereferenced directly.
    return CreateDecoder(*AudioChoice(AudioCodecOf(type)), AudioDecoderFor(type), fn);
}

// Expects CreateDecoderFilters to have run for the same list. When the list has both kinds, hr
// ends up with the audio result, and a video failure shows in the log.
HRESULT DirectShow::AddDecoderFiltersToGraph(const EsList *list) {
    static const char *const fn = "DirectShow::AddDecoderFiltersToGraph";
    HRESULT hr = S_OK;
    int video = FirstVideoEntry(*list);
    if (video >= 0) {
        VideoCodec codec = VideoCodecOf(list->entries[video].streamType);
        if (codec == VideoCodec::Hevc) {
            hr = AddDecoder(m_pGraphBuilder, kHevc, m_pHEVCdecoder, fn);
        } else if (codec == VideoCodec::Mpeg2) {
            hr = AddDecoder(m_pGraphBuilder, kMpeg2Video, m_pMP2Videodecoder, fn);
        }
    }
    int audio = FirstAudioEntry(*list);
    if (audio >= 0) {
        uint32_t type = list->entries[audio].streamType;
        hr = AddDecoder(m_pGraphBuilder, *AudioChoice(AudioCodecOf(type)), *AudioDecoderFor(type),
                        fn);
    }
    return hr;
}

// A decoder that is not there counts as removed. Otherwise m_pGraphBuilder must exist.
HRESULT DirectShow::RemoveDecoder(IBaseFilter **decoder, const char *label) {
    static const char *const fn = "DirectShow::RemoveAllDecoderFilterFromGraph";
    if (*decoder == nullptr) {
        return S_OK;
    }
    // The connections are undone first, then the filter leaves the graph, and last the reference
    // is dropped. If the graph refuses the removal, the member is kept, so a later call can try
    // again.
    DisconnectFilter(m_pGraphBuilder, *decoder);
    HRESULT hr = m_pGraphBuilder->RemoveFilter(*decoder);
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to remove the %s filter to the filter graph!hr=0x%x\n", fn, label,
                 hr);
        return hr;
    }
    (*decoder)->Release();
    *decoder = nullptr;
    return S_OK;
}

// Works without a stream list, going through the five decoder members. It stops at the first
// failure: decoders before it are already gone, those after it stay in the graph.
HRESULT DirectShow::RemoveAllDecoderFilterFromGraph() {
    // Cleared even when there is no graph, so that the next connect calls try the pins afresh.
    m_pins.ClearConnectedMarks();
    if (m_pGraphBuilder == nullptr) {
        return S_OK;
    }
    struct Member {
        IBaseFilter **decoder;
        const DecoderChoice *choice;
    };
    const Member members[] = {{&m_pHEVCdecoder, &kHevc},
                              {&m_pMP2Videodecoder, &kMpeg2Video},
                              {&m_pAC3decoder, &kAc3},
                              {&m_pAACdecoder, &kAac},
                              {&m_pMP2Audiodecoder, &kMpegAudio}};
    for (const Member &member : members) {
        HRESULT hr = RemoveDecoder(member.decoder, member.choice->label);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// Finds the decoders through the pin table: an entry without a matching pin leaves its decoder in
// place. If the video decoder cannot be removed, the audio one is not touched.
HRESULT DirectShow::RemoveFilterFromGraph(const EsList *list) {
    HRESULT hr = S_OK;
    uint32_t type = 0;
    DemuxPinInfo *video = m_pins.FirstMatch(*list, IsVideoPinType, &type);
    // H.264 streams have no decoder member, so there is nothing to remove for them.
    if (video != nullptr && VideoCodecOf(type) != VideoCodec::H264) {
        bool hevc = VideoCodecOf(type) == VideoCodec::Hevc;
        IBaseFilter **decoder = hevc ? &m_pHEVCdecoder : &m_pMP2Videodecoder;
        if (FAILED(hr = RemoveDecoder(decoder, (hevc ? kHevc : kMpeg2Video).label))) {
            return hr;
        }
        // Cleared only after a successful removal, so that ConnectVideoDecoderFilter links this
        // pin to the next decoder.
        video->connected = 0;
    }
    // Reuses type, so the video type is no longer available from here on.
    DemuxPinInfo *audio = m_pins.FirstMatch(*list, HasAudioDecoder, &type);
    if (audio != nullptr) {
        hr = RemoveDecoder(AudioDecoderFor(type), AudioChoice(AudioCodecOf(type))->label);
        if (FAILED(hr)) {
            return hr;
        }
        audio->connected = 0;
    }
    return hr;
}

// Replaces the decoders of one list by those of another. From HEVC with AC3 to HEVC with AAC, both
// old decoders are removed, then a new HEVC decoder and an AAC decoder are created and added.
// Connecting them is left to the connect methods.
HRESULT DirectShow::UpdateDecoderFilters(const EsList *oldList, const EsList *newList) {
    HRESULT hr = RemoveFilterFromGraph(oldList);
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to remove filters from graph management!hr=0x%x\n",
                 "DirectShow::UpdateDecoderFilters", hr);
        // The old decoders must be out before new ones come in; after a failed removal nothing new
        // is created.
        return hr;
    }
    // The result can be ignored, because AddDecoder logs a decoder that is still null.
    CreateDecoderFilters(newList);
    return AddDecoderFiltersToGraph(newList);
}
