// An audio output without a device: it accepts sound as fast as a device
// would play it, measured on the installed clock, and keeps a device-like
// buffer of a fixed length. Its wait looks at the clock in short real-time
// steps, so an interrupt ends it even while a test holds the clock still.
#ifndef TAVELLO_DSHOW_FILTERS_NULL_AUDIO_OUTPUT_H
#define TAVELLO_DSHOW_FILTERS_NULL_AUDIO_OUTPUT_H

#include "audio_output.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tavello::filters {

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
