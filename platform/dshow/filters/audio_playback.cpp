/*
 * Plays queued sound on its own thread and derives a clock from the frames the output has taken,
 * less those it still holds. Push fills the queue and the thread empties it chunk by chunk,
 * comparing each time stamp with the stream time of the next frame to be written. One mutex guards
 * queue, state and counters; it is given up only while waiting and during the output's Write, so
 * the other calls get through while the device is busy. Stop ends the thread, and the next Pause
 * or Run starts a new one; the clock carries on from its last value.
 */
#include "audio_playback.h"

#include "audio_volume.h"
#include "osal.h"
#include "pcm_converter.h"

#include <algorithm>

namespace tavello::filters {

AudioPlayback::AudioPlayback(std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)), silence_(kSilenceFrames * kPcmChannels, 0) {}

AudioPlayback::~AudioPlayback() {
    Stop();
}

void AudioPlayback::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnterLocked(State::Paused);
}

void AudioPlayback::Run(int64_t streamStart) {
    std::lock_guard<std::mutex> lock(mutex_);
    streamStart_ = streamStart;
    EnterLocked(State::Running);
}

// The caller holds the mutex. A new thread first waits for it in ThreadMain, so it sees the new
// state and not Stopped.
void AudioPlayback::EnterLocked(State state) {
    if (state_ == State::Stopped) {
        anchor_.Reset();
        thread_ = std::thread(&AudioPlayback::ThreadMain, this);
    }
    state_ = state;
    changed_.notify_all();
}

void AudioPlayback::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Stopped;
        queue_.clear();
        queuedFrames_ = 0;
        // A Push that still waits sees the changed count and gives up, even if the state is no
        // longer Stopped when it wakes.
        ++flushes_;
        // The thread may be inside Write without the mutex; this makes a waiting write return so
        // the join below is short.
        output_->Interrupt();
        changed_.notify_all();
    }
    // Joined without the mutex, because the thread must take it once more to leave its loop.
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // What the device still held is never heard: the clock must not count it.
    written_ -= output_->Delay();
    // Comes after the Delay query, which Drop would bring to 0. With 48000 frames written and 4800
    // unheard, written_ is now 43200.
    output_->Drop();
    Snapshot();
}

void AudioPlayback::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    queuedFrames_ = 0;
    ++flushes_;
    changed_.notify_all();
}

bool AudioPlayback::Push(std::vector<int16_t> samples, std::optional<int64_t> time,
                         bool discontinuity) {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t flushes = flushes_;
    changed_.wait(lock, [&] {
        // The limit is tested before the new samples are added, so the queue can exceed it by one
        // chunk.
        return state_ == State::Stopped || flushes_ != flushes || queuedFrames_ < kMaxQueuedFrames;
    });
    if (state_ == State::Stopped || flushes_ != flushes) {
        return false;
    }
    queuedFrames_ += static_cast<int64_t>(samples.size() / kPcmChannels);
    queue_.push_back({std::move(samples), time, discontinuity, false, 0});
    changed_.notify_all();
    return true;
}

int64_t AudioPlayback::ClockTime() {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t frames = played_;
    if (state_ == State::Running) {
        // Between two writes the device plays on from its buffer.
        int64_t elapsed = static_cast<int64_t>(OSAL_GetTickCount64() - snapshotMs_);
        // 20 ms after the snapshot adds 960 frames, but no more than the device held then: beyond
        // that it has nothing to play.
        frames += std::min(elapsed * kPcmRate / 1000, snapshotDelay_);
    }
    // The estimate can run ahead of the next snapshot; the maximum keeps the clock from going
    // back.
    lastClock_ = std::max(lastClock_, PcmFramesToTime(frames));
    return lastClock_;
}

void AudioPlayback::Snapshot() {
    snapshotDelay_ = output_->Delay();
    // The caller holds the mutex. 9600 frames written with 4800 still in the device give 4800
    // played; a delay that grows does not lower the count.
    played_ = std::max(played_, written_ - snapshotDelay_);
    snapshotMs_ = OSAL_GetTickCount64();
}

int64_t AudioPlayback::NextWriteStreamTime() const {
    // Frame count to clock time, then to stream time: 96000 frames written are 2 s, so with a
    // start at 1.5 s the next frame plays at 0.5 s.
    return PcmFramesToTime(written_) - streamStart_;
}

void AudioPlayback::ThreadMain() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (state_ != State::Stopped) {
        if (state_ == State::Paused) {
            // Any wake-up leads back to the loop's test, so a Stop or Run during the pause is
            // noticed.
            changed_.wait(lock);
            continue;
        }
        if (!PlayNext(lock)) {
            OSAL_DebugPrint("audio renderer: the %s output failed; sound goes to a null output\n",
                            output_->Name());
            // Replaced with the mutex held, as Stop and Snapshot use output_ under it. The frames
            // of the failed write are not counted in written_.
            output_ = MakeNullOutput();
        }
    }
}

bool AudioPlayback::PlayNext(std::unique_lock<std::mutex> &lock) {
    if (queue_.empty()) {
        return WriteSilence(lock, kSilenceFrames);
    }
    Chunk &chunk = queue_.front();
    int64_t frames = static_cast<int64_t>(chunk.samples.size() / kPcmChannels);
    if (chunk.time) {
        int64_t next = NextWriteStreamTime();
        // An early chunk stays at the front over several calls, so its place is worked out once
        // and kept.
        if (!chunk.placed) {
            chunk.due = anchor_.Place(*chunk.time, chunk.discontinuity, next);
            chunk.placed = true;
        }
        // Silence goes out in steps of at most 10 ms, so a flush or stop is soon seen. A chunk due
        // in 30 ms gets one step; the 20 ms left are within the tolerance and it plays.
        if (chunk.due > next + kTolerance) {
            return WriteSilence(lock, std::min(PcmTimeToFrames(chunk.due - next), kSilenceFrames));
        }
        if (chunk.due < next - kTolerance) {
            // A 30 ms chunk that is 50 ms late is cut by min(2400, 1440) frames and ends up empty;
            // WriteUnlocked then has nothing to do.
            int64_t late = std::min(PcmTimeToFrames(next - chunk.due), frames);
            chunk.samples.erase(chunk.samples.begin(), chunk.samples.begin() + late * kPcmChannels);
            chunk.due = next;
            queuedFrames_ -= late;
            frames -= late;
        }
    }
    // Taken out of the queue before the mutex is released, since a Flush during the write would
    // destroy the chunk.
    std::vector<int16_t> samples = std::move(chunk.samples);
    queue_.pop_front();
    queuedFrames_ -= frames;
    changed_.notify_all();
    // Applied as the sound leaves the queue, so a volume change also reaches what was queued
    // before it.
    desktop::applyAudioVolume(samples.data(), static_cast<size_t>(frames));
    return WriteUnlocked(lock, samples.data(), static_cast<size_t>(frames));
}

bool AudioPlayback::WriteSilence(std::unique_lock<std::mutex> &lock, int64_t frames) {
    return WriteUnlocked(lock, silence_.data(), static_cast<size_t>(frames));
}

bool AudioPlayback::WriteUnlocked(std::unique_lock<std::mutex> &lock, const int16_t *samples,
                                  size_t frames) {
    if (frames == 0) {
        return true;
    }
    // The raw pointer stays valid without the mutex: output_ is replaced only by this same thread,
    // in ThreadMain.
    AudioOutput *output = output_.get();
    lock.unlock();
    bool written = output->Write(samples, frames);
    lock.lock();
    if (written) {
        written_ += static_cast<int64_t>(frames);
        Snapshot();
    }
    return written;
}

} // namespace tavello::filters
