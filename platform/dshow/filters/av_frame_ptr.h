// Owning pointers of FFmpeg's reference-counted records.
#ifndef TAVELLO_DSHOW_FILTERS_AV_FRAME_PTR_H
#define TAVELLO_DSHOW_FILTERS_AV_FRAME_PTR_H

extern "C" {
#include <libavutil/frame.h>
}

#include <memory>

namespace tavello::filters {

struct AvFrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

// A new reference to the same picture or sound; empty when out of memory.
inline AvFramePtr CloneFrame(const AVFrame *frame) {
    return AvFramePtr(av_frame_clone(frame));
}

} // namespace tavello::filters

#endif
