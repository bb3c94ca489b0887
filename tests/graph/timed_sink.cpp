/*
 * Pairs each presented frame's time stamp with the watched clock's time under a mutex, and
 * Lateness turns a copy of that record into delays.
 */
#include "timed_sink.h"

#include <algorithm>
#include <cstdint>

namespace tavello::test {

void TimedSink::Present(const dshow::VideoFrame &frame) {
    RecordingSink::Present(frame);
    std::lock_guard<std::mutex> lock(mutex_);
    REFERENCE_TIME now = 0;
    if (clock_ && SUCCEEDED(clock_->GetTime(&now))) {
        presented_.push_back({frame.streamTime, now});
    }
}

void TimedSink::Watch(ComPtr<IReferenceClock> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
    presented_.clear();
}

std::vector<Presented> TimedSink::Record() {
    std::lock_guard<std::mutex> lock(mutex_);
    return presented_;
}

// The smallest clock-minus-stamp difference in a run counts as on time, so no result is negative.
// Stamps 0, 40, 80 ms shown at 100, 145, 180 ms differ by 100, 105, 100 and give 0, 5, 0.
std::vector<REFERENCE_TIME> Lateness(const std::vector<Presented> &frames) {
    std::vector<REFERENCE_TIME> late;
    size_t runStart = 0;
    auto closeRun = [&](size_t end) {
        REFERENCE_TIME offset = INT64_MAX;
        for (size_t i = runStart; i < end; ++i) {
            offset = std::min(offset, frames[i].clockTime - frames[i].streamTime);
        }
        for (size_t i = runStart; i < end; ++i) {
            late.push_back(frames[i].clockTime - frames[i].streamTime - offset);
        }
        runStart = end;
    };
    for (size_t i = 1; i < frames.size(); ++i) {
        const REFERENCE_TIME step = frames[i].streamTime - frames[i - 1].streamTime;
        // A step of exactly one second still belongs to the run.
        if (step < 0 || step > 1000 * kMs) {
            closeRun(i);
        }
    }
    closeRun(frames.size());
    return late;
}

} // namespace tavello::test
