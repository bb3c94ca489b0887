// The media types between our filters: elementary streams out of the push
// demultiplexer (the stream type and kind travel in the format block, so
// one decoder class can pick its codec), decoded pictures handed over by
// reference, and the renderer's PCM.
#ifndef TAVELLO_DSHOW_FILTERS_FILTER_MEDIA_TYPES_H
#define TAVELLO_DSHOW_FILTERS_FILTER_MEDIA_TYPES_H

#include "es_kind.h"
#include "media_type.h"

#include <optional>

namespace tavello::filters {

// An elementary stream cut out of the transport stream.
constexpr GUID MEDIASUBTYPE_ElementaryStream = MakeGuid("6C1D0E8A-3B71-4F0A-9D3E-5A8B2C4D7E01");
constexpr GUID FORMAT_ElementaryStream = MakeGuid("6C1D0E8A-3B71-4F0A-9D3E-5A8B2C4D7E02");
// A decoded picture: each sample holds one AVFrame pointer, valid during
// the receiving pin's Receive.
constexpr GUID MEDIASUBTYPE_DecodedPicture = MakeGuid("6C1D0E8A-3B71-4F0A-9D3E-5A8B2C4D7E03");

struct EsFormat {
    uint32_t streamType;
    EsKind kind;
    uint32_t dolbyDescriptor;
    uint32_t pid;
    uint32_t programNumber;
};

// The sound format of WAVEFORMATEX (packed as the platform lays it out).
#pragma pack(push, 1)
struct WaveFormatEx {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18, "WAVEFORMATEX layout");

// Video kinds give MEDIATYPE_Video, audio kinds MEDIATYPE_Audio, data
// MEDIATYPE_Stream; false when out of memory.
bool MakeEsMediaType(const EsFormat &format, CMediaType *type);
// The format of an elementary-stream type, or nothing for another type.
std::optional<EsFormat> ReadEsFormat(const AM_MEDIA_TYPE &type);

void MakePictureMediaType(CMediaType *type);
bool IsPictureMediaType(const AM_MEDIA_TYPE &type);

// Interleaved 16-bit stereo at 48 kHz.
bool MakePcmMediaType(CMediaType *type);
bool IsPcmMediaType(const AM_MEDIA_TYPE &type);

} // namespace tavello::filters

#endif
