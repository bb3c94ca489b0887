// Which demultiplexer pin kind and which decoder a stream type calls for.
#ifndef TAVELLO_GRAPH_STREAM_KINDS_H
#define TAVELLO_GRAPH_STREAM_KINDS_H

#include "stick/link/decoder_bridge.h"

#include <stdint.h>

enum class VideoCodec { None, Hevc, Mpeg2, H264 };
enum class AudioCodec { None, Ac3, Aac, MpegAudio };

// The video decoder of a stream type (H264: known, but no decoder).
VideoCodec VideoCodecOf(uint32_t streamType);
AudioCodec AudioCodecOf(uint32_t streamType);

// The pin kind matches the stream type ("HEVC" for 0x24, "H264" for 0x1B,
// "Video" for 0x01 and 0x02, "AC3" for 0x06 and 0x81, "AAC" or "AAC1" for
// 0x0F and 0x11, "Audio" for 0x03 and 0x04).
bool KindMatchesStreamType(const char *kind, uint32_t streamType);

// A video type of the play module that has no decoder here (MPEG-1, MPEG-4
// part 2, H.264, ...): its stream is shown as hidden video.
bool IsUndecodedVideoType(uint32_t streamType);

// Stream types whose demultiplexer pin is a video kind ("HEVC", "H264",
// "Video"), and those with an audio decoder.
bool IsVideoPinType(uint32_t streamType);
bool HasAudioDecoder(uint32_t streamType);

// Index of the first entry with a video decoder choice (HEVC, MPEG-2 video,
// H.264) or an audio decoder; -1 when none.
int FirstVideoEntry(const EsList &list);
int FirstAudioEntry(const EsList &list);

#endif
