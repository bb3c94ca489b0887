// What both our renderers use on their input side: the input pin, which
// accepts the renderer's one media type, hands each sample to the renderer,
// reports the end of the stream to the graph and wakes the renderer on a
// flush; and the time anchor that places the samples on the renderer's time
// axis.
#ifndef TAVELLO_DSHOW_FILTERS_RENDERER_INPUT_H
#define TAVELLO_DSHOW_FILTERS_RENDERER_INPUT_H

#include "dshow.h"

#include <cstdint>

namespace tavello::filters {

class RendererSampleTarget {
public:
    virtual bool Accepts(const AM_MEDIA_TYPE &type) = 0;
    // The sample has passed the pin's state checks.
    virtual HRESULT Render(IMediaSample *sample) = 0;
    // Drops what waits: a flush began.
    virtual void OnBeginFlush() = 0;
    // The pin's connection ended (its upstream filter was taken away).
    virtual void OnBreakConnect() {}

protected:
    ~RendererSampleTarget() = default;
};

class CRendererInputPin : public CBaseInputPin {
public:
    CRendererInputPin(CBaseFilter *filter, RendererSampleTarget *target, CCritSec *lock,
                      HRESULT *phr, const WCHAR *pinName);

    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT BreakConnect() override;

private:
    CBaseFilter *renderer_;
    RendererSampleTarget *target_;
};

// Places time-stamped samples on a renderer's time axis. Samples keep the
// times the demultiplexer gave them, so sound and picture stay together;
// when a sample lies far from where the renderer is (a discontinuity the
// upstream could not bridge, a clock that started late), the axis is moved
// so that the sample is due now.
class TimeAnchor {
public:
    // 100 ns units.
    static constexpr int64_t kSecond = 10000000;
    // A sample marked as a discontinuity further than this from now moves
    // the axis.
    static constexpr int64_t kDiscontinuityWindow = kSecond;
    // Any other sample moves it when it is this late or this early.
    static constexpr int64_t kMaxLate = kSecond;
    static constexpr int64_t kMaxEarly = 3 * kSecond;

    // When the sample with time stamp `time` is due, in the renderer's
    // time; `now` is the renderer's present time.
    int64_t Place(int64_t time, bool discontinuity, int64_t now);
    // Back to the samples' own times (a new run).
    void Reset() { offset_ = 0; }
    int64_t Offset() const { return offset_; }

private:
    int64_t offset_ = 0;
};

} // namespace tavello::filters

#endif
