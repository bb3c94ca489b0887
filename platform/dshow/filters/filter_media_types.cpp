/*
 * Builds and recognises the media types for three kinds of data: an elementary stream with an
 * EsFormat block, a decoded picture without a format block, and PCM sound in one fixed layout.
 * Each Make function has a counterpart that reads or tests such a type, and the two must change
 * together.
 */
#include "filter_media_types.h"

#include "pcm_converter.h"

#include <cstring>

namespace tavello::filters {
namespace {

constexpr uint16_t kWaveFormatPcm = 1;

// Serves both to make the type and to compare with it byte for byte, hence the zeroed start:
// fields not set here have to match as well.
WaveFormatEx PcmWaveFormat() {
    WaveFormatEx wave{};
    wave.formatTag = kWaveFormatPcm;
    wave.channels = kPcmChannels;
    wave.samplesPerSec = kPcmRate;
    wave.avgBytesPerSec = kPcmRate * kPcmBytesPerFrame;
    wave.blockAlign = kPcmBytesPerFrame;
    wave.bitsPerSample = 16;
    return wave;
}

GUID MajorTypeOf(EsKind kind) {
    if (IsVideoKind(kind)) {
        return MEDIATYPE_Video;
    }
    return IsAudioKind(kind) ? MEDIATYPE_Audio : MEDIATYPE_Stream;
}

} // namespace

bool MakeEsMediaType(const EsFormat &format, CMediaType *type) {
    type->SetType(MajorTypeOf(format.kind));
    type->SetSubtype(MEDIASUBTYPE_ElementaryStream);
    type->SetFormatType(FORMAT_ElementaryStream);
    type->SetVariableSize();
    type->SetTemporalCompression(TRUE);
    return type->SetFormat(reinterpret_cast<const BYTE *>(&format), sizeof format);
}

std::optional<EsFormat> ReadEsFormat(const AM_MEDIA_TYPE &type) {
    // The block is copied as raw bytes below, so its size must be exactly that of EsFormat. The
    // major type is not looked at.
    if (type.subtype != MEDIASUBTYPE_ElementaryStream ||
        type.formattype != FORMAT_ElementaryStream || type.cbFormat != sizeof(EsFormat) ||
        type.pbFormat == nullptr) {
        return std::nullopt;
    }
    EsFormat format;
    std::memcpy(&format, type.pbFormat, sizeof format);
    // Data is the last kind, so this refuses a number beyond the enum; a new kind has to go before
    // Data.
    if (static_cast<uint32_t>(format.kind) > static_cast<uint32_t>(EsKind::Data)) {
        return std::nullopt;
    }
    return format;
}

void MakePictureMediaType(CMediaType *type) {
    type->SetType(MEDIATYPE_Video);
    type->SetSubtype(MEDIASUBTYPE_DecodedPicture);
    type->SetFormatType(FORMAT_None);
    type->SetSampleSize(sizeof(void *));
}

bool IsPictureMediaType(const AM_MEDIA_TYPE &type) {
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_DecodedPicture;
}

bool MakePcmMediaType(CMediaType *type) {
    type->SetType(MEDIATYPE_Audio);
    type->SetSubtype(MEDIASUBTYPE_PCM);
    type->SetFormatType(FORMAT_WaveFormatEx);
    type->SetSampleSize(kPcmBytesPerFrame);
    WaveFormatEx wave = PcmWaveFormat();
    return type->SetFormat(reinterpret_cast<const BYTE *>(&wave), sizeof wave);
}

// Accepts one format only: another rate, channel count or sample width fails the memcmp.
bool IsPcmMediaType(const AM_MEDIA_TYPE &type) {
    WaveFormatEx wave = PcmWaveFormat();
    return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM &&
           type.formattype == FORMAT_WaveFormatEx && type.cbFormat == sizeof wave &&
           type.pbFormat != nullptr && std::memcmp(type.pbFormat, &wave, sizeof wave) == 0;
}

} // namespace tavello::filters
