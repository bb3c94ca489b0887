// Converts decoded sound of any layout, rate and sample format into the
// renderer's PCM format with libswresample.
#ifndef TAVELLO_DSHOW_FILTERS_PCM_CONVERTER_H
#define TAVELLO_DSHOW_FILTERS_PCM_CONVERTER_H

#include <cstdint>
#include <vector>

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
