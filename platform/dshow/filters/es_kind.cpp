#include "es_kind.h"

#include <cstdio>

namespace tavello::filters {

EsKind ClassifyStream(uint8_t streamType, uint8_t dolbyDescriptor) {
    switch (streamType) {
    case 0x24:
        return EsKind::Hevc;
    case 0x1B:
        return EsKind::H264;
    case 0x01:
    case 0x02:
        return EsKind::Video;
    case 0x03:
    case 0x04:
        return EsKind::Audio;
    case 0x0F:
        return EsKind::Aac;
    case 0x11:
        return EsKind::Aac1;
    case 0x81:
        return EsKind::Ac3;
    case 0x06:
        return dolbyDescriptor == kAc3DescriptorTag || dolbyDescriptor == kEnhancedAc3DescriptorTag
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
    return kind == EsKind::Hevc || kind == EsKind::H264 || kind == EsKind::Video;
}

bool IsAudioKind(EsKind kind) {
    return kind == EsKind::Audio || kind == EsKind::Aac || kind == EsKind::Aac1 ||
           kind == EsKind::Ac3;
}

std::string EsPinName(EsKind kind, uint16_t pid, uint16_t programNumber) {
    char name[64];
    std::snprintf(name, sizeof name, "%s PID %u in Program %u)", EsKindName(kind),
                  static_cast<unsigned>(pid), static_cast<unsigned>(programNumber));
    return name;
}

} // namespace tavello::filters
