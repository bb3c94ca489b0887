// What the push demultiplexer calls each elementary stream, the name of the
// output pin that carries it, and the FFmpeg decoder that serves it. The
// graph reads the kind, the PID and the program number back out of the pin
// name, so the wording is fixed.
#ifndef TAVELLO_DSHOW_FILTERS_ES_KIND_H
#define TAVELLO_DSHOW_FILTERS_ES_KIND_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavello::filters {

enum class EsKind : uint32_t { Hevc, H264, Video, Audio, Aac, Aac1, Ac3, Data };

// dolbyDescriptor: 0, or the AC-3 / E-AC-3 descriptor tag found in ES_info,
// which marks private data as Dolby audio.
EsKind ClassifyStream(uint8_t streamType, uint8_t dolbyDescriptor);
const char *EsKindName(EsKind kind);
bool IsVideoKind(EsKind kind);
bool IsAudioKind(EsKind kind);
// "KIND PID <pid> in Program <number>)"
std::string EsPinName(EsKind kind, uint16_t pid, uint16_t programNumber);

// Which FFmpeg decoder serves a stream the push demultiplexer delivers.
// The decoder name, or null for a stream no decoder of ours takes (H.264,
// data). MPEG audio gives "mp2" until the stream's layer is known.
const char *CodecForStream(EsKind kind, uint8_t dolbyDescriptor);
// For MPEG audio: "mp3" when the first frame header in the data is layer
// III, "mp2" for layers I and II, null when the data holds no header.
const char *MpegAudioCodec(const uint8_t *data, size_t size);

} // namespace tavello::filters

#endif
