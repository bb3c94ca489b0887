/*
 * Turns a stream's kind, or for MPEG audio the bytes of its first frame header, into the name of
 * an FFmpeg decoder.
 */
#include "es_codec.h"

#include "mpegts/descriptors.h"

namespace tavello::filters {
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
        if (data[i] != 0xFF || (data[i + 1] & 0xE0) != 0xE0) {
            continue;
        }
        // FF FB has 0xFB >> 1 & 3 = 1, so "mp3"; FF FD gives 2, so "mp2". FF F1 gives the reserved
        // 0, and the scan goes on from the next byte.
        uint8_t layer = (data[i + 1] >> 1) & 0x3;
        if (layer != kReservedLayer) {
            return layer == kLayer3 ? "mp3" : "mp2";
        }
    }
    return nullptr;
}

} // namespace tavello::filters
