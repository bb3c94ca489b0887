/*
 * Sorts elementary streams by their stream type and Dolby descriptor tag. ClassifyStream reduces
 * the two to a kind, and from that kind come the pin name, the video and audio tests and the
 * FFmpeg decoder name. MPEG audio needs one more step, as its layer shows only in the data:
 * MpegAudioCodec reads it from the first frame header. The functions keep no state between calls.
 */
#include "es_kind.h"

#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"

#include <cstdio>

namespace tavello::filters {

EsKind ClassifyStream(uint8_t streamType, uint8_t dolbyDescriptor) {
    using namespace mpegts;
    switch (streamType) {
    case kHevcVideo:
        return EsKind::Hevc;
    case kH264Video:
        return EsKind::H264;
    case kMpeg1Video:
    case kMpeg2Video:
        return EsKind::Video;
    case kMpeg1Audio:
    case kMpeg2Audio:
        return EsKind::Audio;
    case kAdtsAac:
        return EsKind::Aac;
    case kLatmAac:
        return EsKind::Aac1;
    case kAc3Audio:
        return EsKind::Ac3;
    // The private data type alone does not tell the content, so only a Dolby tag makes it audio.
    // Both tags give the same kind; CodecForStream needs the tag again to tell E-AC-3 from AC-3.
    case kPrivateData:
        return dolbyDescriptor == kAc3Descriptor || dolbyDescriptor == kEnhancedAc3Descriptor
                   ? EsKind::Ac3
                   : EsKind::Data;
    default:
        return EsKind::Data;
    }
}

const char *EsKindName(EsKind kind) {
    switch (kind) {
    case EsKind::Hevc:
        return "HEVC";
    case EsKind::H264:
        return "H264";
    case EsKind::Video:
        return "Video";
    case EsKind::Audio:
        return "Audio";
    case EsKind::Aac:
        return "AAC";
    case EsKind::Aac1:
        return "AAC1";
    case EsKind::Ac3:
        return "AC3";
    case EsKind::Data:
        break;
    }
    return "Data";
}

bool IsVideoKind(EsKind kind) {
    // H.264 counts as video here although CodecForStream names no decoder for it.
    return kind == EsKind::Hevc || kind == EsKind::H264 || kind == EsKind::Video;
}

bool IsAudioKind(EsKind kind) {
    return kind == EsKind::Audio || kind == EsKind::Aac || kind == EsKind::Aac1 ||
           kind == EsKind::Ac3;
}

std::string EsPinName(EsKind kind, uint16_t pid, uint16_t programNumber) {
    // The longest name is 33 characters, as in "Video PID 65535 in Program 65535)", so it is not
    // cut.
    char name[64];
    std::snprintf(name, sizeof name, "%s PID %u in Program %u)", EsKindName(kind),
                  static_cast<unsigned>(pid), static_cast<unsigned>(programNumber));
    return name;
}

namespace {

constexpr uint8_t kLayer3 = 0x1;
constexpr uint8_t kReservedLayer = 0x0;

} // namespace

const char *CodecForStream(EsKind kind, uint8_t dolbyDescriptor) {
    switch (kind) {
    case EsKind::Hevc:
        return "hevc";
    case EsKind::Video:
        return "mpeg2video";
    case EsKind::Ac3:
        return dolbyDescriptor == mpegts::kEnhancedAc3Descriptor ? "eac3" : "ac3";
    case EsKind::Aac:
        return "aac";
    case EsKind::Aac1:
        return "aac_latm";
    case EsKind::Audio:
        return "mp2";
    case EsKind::H264:
    case EsKind::Data:
        break;
    }
    return nullptr;
}

const char *MpegAudioCodec(const uint8_t *data, size_t size) {
    // 11 sync bits, then version (2 bits) and layer (2 bits).
    for (size_t i = 0; i + 1 < size; ++i) {
        // The test needs two bytes, so a header split after an 0xFF at the end of the data is not
        // found, and data of 0 or 1 byte gives null.
        if (data[i] != 0xFF || (data[i + 1] & 0xE0) != 0xE0) {
            continue;
        }
        uint8_t layer = (data[i + 1] >> 1) & 0x3;
        if (layer != kReservedLayer) {
            return layer == kLayer3 ? "mp3" : "mp2";
        }
    }
    return nullptr;
}

} // namespace tavello::filters
