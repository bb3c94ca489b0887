// Our audio renderer, registered under the DirectSound renderer's class id:
// plays the decoders' PCM on ALSA "default" (or a null output paced in real
// time when that does not open) at the program's volume, and offers the
// clock of the sound played as the graph's reference clock.
#ifndef TAVELLO_DSHOW_FILTERS_AUDIO_RENDERER_H
#define TAVELLO_DSHOW_FILTERS_AUDIO_RENDERER_H

#include "audio_playback.h"
#include "dshow.h"
#include "renderer_input.h"

#include <memory>

namespace tavello::filters {

class CAudioRenderer : public CBaseFilter, public IReferenceClock, private RendererSampleTarget {
public:
    // output: where the sound goes; null opens ALSA "default" or the null
    // output.
    explicit CAudioRenderer(std::unique_ptr<AudioOutput> output = nullptr);
    ~CAudioRenderer() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    int GetPinCount() override { return 1; }
    CBasePin *GetPin(int n) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;

    // IReferenceClock: the sound heard so far.
    HRESULT GetTime(REFERENCE_TIME *time) override;

private:
    bool Accepts(const AM_MEDIA_TYPE &type) override;
    HRESULT Render(IMediaSample *sample) override;
    void OnBeginFlush() override { playback_.Flush(); }
    // The run's start on this renderer's own clock, when the graph runs on
    // another one.
    REFERENCE_TIME StartOnOwnClock(REFERENCE_TIME start);

    CCritSec filterLock_;
    std::unique_ptr<CRendererInputPin> input_;
    AudioPlayback playback_;
};

} // namespace tavello::filters

#endif
