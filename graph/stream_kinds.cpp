// Stream types, pin kinds and decoders.
#include "stream_kinds.h"

#include <cstring>

VideoCodec VideoCodecOf(uint32_t streamType) {
    switch (streamType) {
    case 0x24:
        return VideoCodec::Hevc;
    case 0x02:
        return VideoCodec::Mpeg2;
    case 0x1B:
        return VideoCodec::H264;
    default:
        return VideoCodec::None;
    }
}

AudioCodec AudioCodecOf(uint32_t streamType) {
    switch (streamType) {
    case 0x06:
    case 0x81:
        return AudioCodec::Ac3;
    case 0x0F:
    case 0x11:
        return AudioCodec::Aac;
    case 0x03:
    case 0x04:
        return AudioCodec::MpegAudio;
    default:
        return AudioCodec::None;
    }
}

bool KindMatchesStreamType(const char *kind, uint32_t streamType) {
    auto is = [kind](const char *name) { return std::strcmp(kind, name) == 0; };
    switch (streamType) {
    case 0x24:
        return is("HEVC");
    case 0x1B:
        return is("H264");
    case 0x01:
    case 0x02:
        return is("Video");
    case 0x06:
    case 0x81:
        return is("AC3");
    case 0x0F:
    case 0x11:
        return is("AAC") || is("AAC1");
    case 0x03:
    case 0x04:
        return is("Audio");
    default:
        return false;
    }
}

bool IsUndecodedVideoType(uint32_t streamType) {
    switch (streamType) {
    case 0x01:
    case 0x10:
    case 0x1B:
    case 0x20:
    case 0x42:
    case 0xD1:
    case 0xEA:
        return true;
    default:
        return false;
    }
}

bool IsVideoPinType(uint32_t streamType) {
    return VideoCodecOf(streamType) != VideoCodec::None || streamType == 0x01;
}

bool HasAudioDecoder(uint32_t streamType) {
    return AudioCodecOf(streamType) != AudioCodec::None;
}

namespace {

template <typename Wanted> int FirstEntry(const EsList &list, Wanted wanted) {
    for (int i = 0; i < list.count && i < ES_LIST_MAX_ENTRIES; ++i) {
        if (wanted(list.entries[i].streamType)) {
            return i;
        }
    }
    return -1;
}

} // namespace

int FirstVideoEntry(const EsList &list) {
    return FirstEntry(list, [](uint32_t type) { return VideoCodecOf(type) != VideoCodec::None; });
}

int FirstAudioEntry(const EsList &list) {
    return FirstEntry(list, HasAudioDecoder);
}
