// Where the audio renderer's sound goes: the ALSA device "default", or,
// when that does not open, a null output that takes sound at the pace real
// time would play it, so the renderer's clock runs either way.
#ifndef TAVELLO_DSHOW_FILTERS_AUDIO_OUTPUT_H
#define TAVELLO_DSHOW_FILTERS_AUDIO_OUTPUT_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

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

// An audio output without a device: it accepts sound as fast as a device
// would play it, measured on the installed clock, and keeps a device-like
// buffer of a fixed length. On the real clock a write that waits for room
// sleeps until there is room or an interrupt; on a test clock it looks at
// the clock in short real-time steps, taking in the test's moves.
class NullAudioOutput : public AudioOutput {
public:
    // What a device would hold before it plays: writes beyond it wait.
    static constexpr int64_t kBufferFrames = 4800; // 100 ms

    bool Write(const int16_t *samples, size_t frames) override;
    int64_t Delay() override;
    void Interrupt() override;
    void Drop() override;
    const char *Name() const override { return "null"; }
    // How often a Write looked at the clock for room in the buffer. Whoever
    // moves the clock by hand and then sees this grow by two knows that the
    // writer took the move in and is looking again.
    uint64_t ClockLooks() const { return clockLooks_.load(); }

private:
    // Frames played by now since the start, at most all written.
    int64_t PlayedBy(uint64_t nowMs) const;
    void WaitUntil(uint64_t readyAtMs);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool interrupted_ = false;
    bool started_ = false;
    uint64_t startMs_ = 0; // when the first frame played
    int64_t written_ = 0;  // frames since the start
    std::atomic<uint64_t> clockLooks_{0};
};

} // namespace tavello::filters

#endif
