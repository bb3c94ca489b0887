/*
 * Convert appends one frame's sound to the caller's vector, and Prepare sets up the resampler it
 * runs through. The context is kept while rate, sample format and layout stay the same, so samples
 * held back by rate conversion carry over to the next call. A change in one of them builds a new
 * context, and what the old one still held is lost.
 */
#include "pcm_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace tavello::filters {
namespace {

// Tells layouts apart well enough to know when the converter must be set up
// again: order, channel count and mask.
uint64_t LayoutKey(const AVChannelLayout &layout) {
    return (static_cast<uint64_t>(layout.order) << 56) ^
           (static_cast<uint64_t>(layout.nb_channels) << 48) ^
           (layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0);
}

} // namespace

PcmConverter::~PcmConverter() {
    swr_free(&context_);
}

bool PcmConverter::Prepare(const AVFrame *frame) {
    // The key comes from the frame's own layout, before an unspecified one is replaced below, so
    // the next such frame still matches.
    uint64_t key = LayoutKey(frame->ch_layout);
    if (context_ != nullptr && frame->sample_rate == inputRate_ && frame->format == inputFormat_ &&
        key == inputLayoutKey_) {
        return true;
    }
    swr_free(&context_);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input;
    if (av_channel_layout_copy(&input, &frame->ch_layout) < 0) {
        return false;
    }
    if (input.order == AV_CHANNEL_ORDER_UNSPEC) {
        // Only the count is known: assume the usual layout of that count.
        int channels = input.nb_channels;
        av_channel_layout_uninit(&input);
        av_channel_layout_default(&input, channels);
    }
    int result = swr_alloc_set_opts2(&context_, &stereo, AV_SAMPLE_FMT_S16, kPcmRate, &input,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                                     0, nullptr);
    av_channel_layout_uninit(&input);
    if (result < 0 || swr_init(context_) < 0) {
        // Leaves context_ null, so the next frame tries the setup again.
        swr_free(&context_);
        return false;
    }
    inputRate_ = frame->sample_rate;
    inputFormat_ = frame->format;
    inputLayoutKey_ = key;
    return true;
}

bool PcmConverter::Convert(const AVFrame *frame, std::vector<int16_t> &out) {
    if (frame->sample_rate <= 0 || frame->nb_samples <= 0 || !Prepare(frame)) {
        return false;
    }
    // An upper bound that includes samples still buffered in the context; the real number is known
    // only after the conversion.
    int room = swr_get_out_samples(context_, frame->nb_samples);
    if (room <= 0) {
        return false;
    }
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(room) * kPcmChannels);
    uint8_t *target = reinterpret_cast<uint8_t *>(out.data() + start);
    int converted =
        swr_convert(context_, &target, room, const_cast<const uint8_t **>(frame->extended_data),
                    frame->nb_samples);
    // Cuts off the unused room: with 200 values before, room for 1100 frames and 1000 converted,
    // the size goes from 200 to 2400 and back to 2200. An error brings it back to 200.
    out.resize(start + static_cast<size_t>(converted > 0 ? converted : 0) * kPcmChannels);
    return converted >= 0;
}

} // namespace tavello::filters
