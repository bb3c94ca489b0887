// The account's sound device, as a user with a sound card has one: the
// account's ~/.asoundrc makes ALSA's "default" device write what it plays
// into a pipe, which this sink reads at the rate a card plays (48 kHz,
// 16-bit stereo), so the player is paced as by a card and what it played can
// be heard: how much, and how much of it was not silence.
#ifndef TAVELLO_TESTS_REALRUN_SOUND_SINK_H
#define TAVELLO_TESTS_REALRUN_SOUND_SINK_H

#include <atomic>
#include <string>
#include <thread>

namespace realrun {

class SoundSink {
public:
    // Writes home/.asoundrc naming the pipe folder/sound.pipe and starts
    // reading it; false when the pipe cannot be made.
    bool Start(const std::string &home, const std::string &folder);
    void Stop();
    ~SoundSink() { Stop(); }

    // Seconds of sound read so far, and of those the seconds with a tone
    // (samples far from zero).
    double HeardSeconds() const { return static_cast<double>(frames_) / kRate; }
    double LoudSeconds() const { return static_cast<double>(loudFrames_) / kRate; }
    // The pitch a listener hears: a mark of what was read so far, and the
    // tone's frequency in Hz since a mark, from the left channel's periods
    // (from one rise through zero to the next; the pauses of silence
    // between are no periods), 0 when no tone was read since.
    struct Mark {
        long frames = 0;
        long periods = 0;
        long periodFrames = 0;
    };
    Mark Now() const { return {frames_, periods_, periodFrames_}; }
    double ToneSince(const Mark &mark) const;

    const std::string &Pipe() const { return pipe_; }

private:
    static constexpr long kRate = 48000;
    void Read();

    std::string pipe_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<long> frames_{0};
    std::atomic<long> loudFrames_{0};
    std::atomic<long> periods_{0};
    std::atomic<long> periodFrames_{0};
};

} // namespace realrun

#endif
