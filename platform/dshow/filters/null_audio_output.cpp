/*
 * Simulates playback by arithmetic on the clock: a start time and a count of written frames give
 * the frames played so far. Write adds frames and waits until at most one buffer length is
 * unplayed, Delay reports the unplayed rest, and Drop forgets it. Interrupt ends a wait and keeps
 * later ones from blocking until Drop clears the flag.
 */
#include "null_audio_output.h"

#include "osal.h"
#include "pcm_format.h"

#include <algorithm>
#include <chrono>

namespace tavello::filters {
namespace {

constexpr auto kClockLook = std::chrono::milliseconds(5);

int64_t FramesToMs(int64_t frames) {
    return frames * 1000 / kPcmRate;
}

} // namespace

// 50 ms after the start gives 2400 frames, or written_ if that is smaller.
int64_t NullAudioOutput::PlayedBy(uint64_t nowMs) const {
    int64_t played = static_cast<int64_t>(nowMs - startMs_) * kPcmRate / 1000;
    return played < written_ ? played : written_;
}

bool NullAudioOutput::Write(const int16_t *, size_t frames) {
    uint64_t now = OSAL_GetTickCount64();
    if (!started_ || PlayedBy(now) >= written_) {
        // First sound, or everything was heard already (an underrun): the
        // device starts playing again now.
        startMs_ = now - static_cast<uint64_t>(FramesToMs(written_));
        started_ = true;
    }
    written_ += static_cast<int64_t>(frames);
    // Wait until the buffer has room for what is beyond it.
    int64_t readyMs = FramesToMs(written_ - kBufferFrames);
    // With 7200 frames written, 2400 are beyond the buffer, so the wait ends 50 ms after the
    // start. Below 4800 frames the value is negative and becomes zero.
    WaitUntil(startMs_ + static_cast<uint64_t>(readyMs > 0 ? readyMs : 0));
    return true;
}

void NullAudioOutput::WaitUntil(uint64_t readyAtMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        clockLooks_.fetch_add(1); // before the look: see ClockLooks()
        uint64_t now = OSAL_GetTickCount64();
        if (interrupted_ || now >= readyAtMs) {
            return;
        }
        auto left = std::chrono::milliseconds(readyAtMs - now);
        wake_.wait_for(lock, std::min<std::chrono::milliseconds>(kClockLook, left));
    }
}

void NullAudioOutput::Interrupt() {
    std::lock_guard<std::mutex> lock(mutex_);
    interrupted_ = true;
    wake_.notify_all();
}

int64_t NullAudioOutput::Delay() {
    if (!started_) {
        return 0;
    }
    return written_ - PlayedBy(OSAL_GetTickCount64());
}

void NullAudioOutput::Drop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = false;
    }
    if (started_) {
        // Counting only what was played makes the delay zero, so the next Write moves the start
        // time.
        written_ = PlayedBy(OSAL_GetTickCount64());
    }
}

std::unique_ptr<AudioOutput> MakeNullOutput() {
    return std::make_unique<NullAudioOutput>();
}

} // namespace tavello::filters
