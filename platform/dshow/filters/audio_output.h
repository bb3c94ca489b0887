// Where the audio renderer's sound goes: the ALSA device "default", or,
// when that does not open, a null output that takes sound at the pace real
// time would play it, so the renderer's clock runs either way.
#ifndef TAVELLO_DSHOW_FILTERS_AUDIO_OUTPUT_H
#define TAVELLO_DSHOW_FILTERS_AUDIO_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavello::filters {

// Takes interleaved 16-bit stereo at 48 kHz. Used by one thread at a time.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Plays the frames; waits while the device's buffer is full. False when
    // the device failed for good.
    virtual bool Write(const int16_t *samples, size_t frames) = 0;
    // Frames written that have not been heard yet.
    virtual int64_t Delay() = 0;
    // Makes a Write that waits return soon, from another thread (a stop).
    virtual void Interrupt() {}
    // Throws away what was written and not heard yet; ends an interrupt.
    virtual void Drop() = 0;
    virtual const char *Name() const = 0;
};

// The ALSA device, or null when it cannot be opened for our format.
std::unique_ptr<AudioOutput> OpenAlsaOutput(const char *device);
// The null output, paced by the installed clock.
std::unique_ptr<AudioOutput> MakeNullOutput();
// ALSA "default", else the null output (with a log line saying so).
std::unique_ptr<AudioOutput> OpenAudioOutput();

} // namespace tavello::filters

#endif
