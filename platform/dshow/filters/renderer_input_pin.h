// The input pin both our renderers use: it accepts the renderer's one media
// type, hands each sample to the renderer, reports the end of the stream to
// the graph and wakes the renderer on a flush.
#ifndef TAVELLO_DSHOW_FILTERS_RENDERER_INPUT_PIN_H
#define TAVELLO_DSHOW_FILTERS_RENDERER_INPUT_PIN_H

#include "dshow.h"

namespace tavello::filters {

class RendererSampleTarget {
public:
    virtual bool Accepts(const AM_MEDIA_TYPE &type) = 0;
    // The sample has passed the pin's state checks.
    virtual HRESULT Render(IMediaSample *sample) = 0;
    // Drops what waits: a flush began.
    virtual void OnBeginFlush() = 0;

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

private:
    CBaseFilter *renderer_;
    RendererSampleTarget *target_;
};

} // namespace tavello::filters

#endif
