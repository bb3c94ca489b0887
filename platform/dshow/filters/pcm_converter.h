// Converts decoded sound of any layout, rate and sample format into the
// renderer's PCM format with libswresample.
#ifndef TAVELLO_DSHOW_FILTERS_PCM_CONVERTER_H
#define TAVELLO_DSHOW_FILTERS_PCM_CONVERTER_H

#include <cstdint>
#include <vector>

// The one sound format between our audio decoders and the audio renderer:
// interleaved signed 16-bit stereo at 48 kHz.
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

struct AVFrame;
struct SwrContext;

namespace tavello::filters {

class PcmConverter {
public:
    PcmConverter() = default;
    ~PcmConverter();
    PcmConverter(const PcmConverter &) = delete;
    PcmConverter &operator=(const PcmConverter &) = delete;

    // Appends the converted samples of the frame to out (interleaved);
    // false when the frame's format cannot be converted.
    bool Convert(const AVFrame *frame, std::vector<int16_t> &out);

private:
    bool Prepare(const AVFrame *frame);

    SwrContext *context_ = nullptr;
    int inputRate_ = 0;
    int inputFormat_ = -1;
    uint64_t inputLayoutKey_ = 0;
};

} // namespace tavello::filters

#endif
