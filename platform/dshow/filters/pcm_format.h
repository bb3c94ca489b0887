// The one sound format between our audio decoders and the audio renderer:
// interleaved signed 16-bit stereo at 48 kHz.
#ifndef TAVELLO_DSHOW_FILTERS_PCM_FORMAT_H
#define TAVELLO_DSHOW_FILTERS_PCM_FORMAT_H

#include <cstdint>

namespace tavello::filters {

constexpr int kPcmRate = 48000;
constexpr int kPcmChannels = 2;
constexpr int kPcmBytesPerFrame = kPcmChannels * 2;

// 100 ns units of a number of sample frames, and back.
inline int64_t PcmFramesToTime(int64_t frames) {
    return frames * 10000000 / kPcmRate;
}
inline int64_t PcmTimeToFrames(int64_t time) {
    return time * kPcmRate / 10000000;
}

} // namespace tavello::filters

#endif
