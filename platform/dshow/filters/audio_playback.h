// The working part of the audio renderer: a queue of PCM with time stamps,
// a thread that writes it to the audio output in time (silence before a
// sample that is early, late sound cut away, silence while nothing comes so
// the clock keeps going), the program's volume, and the clock made from the
// samples played.
#ifndef TAVELLO_DSHOW_FILTERS_AUDIO_PLAYBACK_H
#define TAVELLO_DSHOW_FILTERS_AUDIO_PLAYBACK_H

#include "audio_output.h"
#include "renderer_input.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavello::filters {

class AudioPlayback {
public:
    // Sound queued beyond this makes Push wait.
    static constexpr int64_t kMaxQueuedFrames = 2 * 48000;
    // Written while nothing is queued, so the clock runs on.
    static constexpr int64_t kSilenceFrames = 480; // 10 ms
    // Early or late by less than this is played as it comes.
    static constexpr int64_t kTolerance = 200000; // 20 ms

    explicit AudioPlayback(std::unique_ptr<AudioOutput> output);
    ~AudioPlayback();
    AudioPlayback(const AudioPlayback &) = delete;
    AudioPlayback &operator=(const AudioPlayback &) = delete;

    // Samples are taken but nothing plays (from stopped or running).
    void Pause();
    // Plays; stream time 0 is at clock time streamStart.
    void Run(int64_t streamStart);
    // Drops everything queued and buffered and ends the thread.
    void Stop();
    // Drops what is queued (a flush); the state stays.
    void Flush();
    // Queues interleaved stereo at 48 kHz; waits while the queue is full.
    // False when stopped or flushed meanwhile.
    bool Push(std::vector<int16_t> samples, std::optional<int64_t> time, bool discontinuity);

    // 100 ns: the clock time of the sound heard now. Never goes back; stands
    // still while nothing plays.
    int64_t ClockTime();
    const char *OutputName() const { return output_->Name(); }

private:
    enum class State { Stopped, Paused, Running };
    struct Chunk {
        std::vector<int16_t> samples;
        std::optional<int64_t> time;
        bool discontinuity;
        bool placed; // due was worked out
        int64_t due; // stream time at which it plays
    };

    void EnterLocked(State state);
    void ThreadMain();
    // Writes the front chunk (or part of it, or silence before it); false
    // when the output failed.
    bool PlayNext(std::unique_lock<std::mutex> &lock);
    bool WriteUnlocked(std::unique_lock<std::mutex> &lock, const int16_t *samples, size_t frames);
    bool WriteSilence(std::unique_lock<std::mutex> &lock, int64_t frames);
    int64_t NextWriteStreamTime() const;
    void Snapshot();

    std::unique_ptr<AudioOutput> output_;
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Stopped;
    std::thread thread_;
    std::deque<Chunk> queue_;
    int64_t queuedFrames_ = 0;
    uint64_t flushes_ = 0;
    int64_t streamStart_ = 0;
    TimeAnchor anchor_;
    // Frames written and played since the clock began, and when the played
    // count was last taken.
    int64_t written_ = 0;
    int64_t played_ = 0;
    int64_t snapshotDelay_ = 0;
    uint64_t snapshotMs_ = 0;
    int64_t lastClock_ = 0;
    std::vector<int16_t> silence_;
};

} // namespace tavello::filters

#endif
