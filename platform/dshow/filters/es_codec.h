// Which FFmpeg decoder serves a stream the push demultiplexer delivers.
#ifndef TAVELLO_DSHOW_FILTERS_ES_CODEC_H
#define TAVELLO_DSHOW_FILTERS_ES_CODEC_H

#include "es_kind.h"

#include <cstddef>
#include <cstdint>

namespace tavello::filters {

// The decoder name, or null for a stream no decoder of ours takes (H.264,
// data). MPEG audio gives "mp2" until the stream's layer is known.
const char *CodecForStream(EsKind kind, uint8_t dolbyDescriptor);
// For MPEG audio: "mp3" when the first frame header in the data is layer
// III, "mp2" for layers I and II, null when the data holds no header.
const char *MpegAudioCodec(const uint8_t *data, size_t size);

} // namespace tavello::filters

#endif
