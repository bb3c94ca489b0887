// Stream types, pin kinds and decoders.
#include "stream_kinds.h"

#include "mpegts/pmt.h"

#include <cstring>

using namespace tavello::mpegts;

// MPEG-1 video gives None here although it has a video pin kind; IsVideoPinType adds it back.
VideoCodec VideoCodecOf(uint32_t streamType) {
    switch (streamType) {
    case kHevcVideo:
        return VideoCodec::Hevc;
    case kMpeg2Video:
        return VideoCodec::Mpeg2;
    case kH264Video:
        return VideoCodec::H264;
    default:
        return VideoCodec::None;
    }
}

AudioCodec AudioCodecOf(uint32_t streamType) {
    switch (streamType) {
    // Private data is taken for AC-3 by its type alone; no descriptor is looked at here.
    case kPrivateData:
    case kAc3Audio:
        return AudioCodec::Ac3;
    case kAdtsAac:
    case kLatmAac:
        return AudioCodec::Aac;
    case kMpeg1Audio:
    case kMpeg2Audio:
        return AudioCodec::MpegAudio;
    default:
        return AudioCodec::None;
    }
}

// The kind must not be null, and the comparison is exact, including case.
bool KindMatchesStreamType(const char *kind, uint32_t streamType) {
    auto is = [kind](const char *name) { return std::strcmp(kind, name) == 0; };
    switch (streamType) {
    case kHevcVideo:
        return is("HEVC");
    case kH264Video:
        return is("H264");
    case kMpeg1Video:
    case kMpeg2Video:
        return is("Video");
    case kPrivateData:
    case kAc3Audio:
        return is("AC3");
    case kAdtsAac:
    case kLatmAac:
        return is("AAC") || is("AAC1");
    case kMpeg1Audio:
    case kMpeg2Audio:
        return is("Audio");
    default:
        return false;
    }
}

// H.264 is listed here and also has a VideoCodec value, so a codec other than None does not prove
// that a stream can be decoded.
bool IsUndecodedVideoType(uint32_t streamType) {
    switch (streamType) {
    case kMpeg1Video:
    case kMpeg4Visual:
    case kH264Video:
    case kMvcVideo:
    case kAvsVideo:
    case kDiracVideo:
    case kVc1Video:
        return true;
    default:
        return false;
    }
}

// Must cover the same types as the video cases of KindMatchesStreamType.
bool IsVideoPinType(uint32_t streamType) {
    return VideoCodecOf(streamType) != VideoCodec::None || streamType == kMpeg1Video;
}

bool HasAudioDecoder(uint32_t streamType) {
    return AudioCodecOf(streamType) != AudioCodec::None;
}

namespace {

template <typename Wanted> int FirstEntry(const EsList &list, Wanted wanted) {
    // Both bounds are needed: a count above the array's size must not lead past its end. A count
    // of 0 gives -1.
    for (int i = 0; i < list.count && i < ES_LIST_MAX_ENTRIES; ++i) {
        if (wanted(list.entries[i].streamType)) {
            return i;
        }
    }
    return -1;
}

} // namespace

int FirstVideoEntry(const EsList &list) {
    // List order decides, not decodability: H.264 at index 0 wins over HEVC at index 1.
    return FirstEntry(list, [](uint32_t type) { return VideoCodecOf(type) != VideoCodec::None; });
}

int FirstAudioEntry(const EsList &list) {
    return FirstEntry(list, HasAudioDecoder);
}
