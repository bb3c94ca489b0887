#include "audio_output.h"
#include "audio_playback.h"
#include "audio_volume.h"
#include "pcm_converter.h"
#include "test_clock.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tavello::filters {
namespace {

constexpr int64_t kMs = 10000; // 100 ns units

// The left channel of everything recording.left.
struct Recording {
    std::mutex mutex;
    std::vector<int16_t> left;
};

// The null output that also keeps what it was given.
class RecordingOutput : public NullAudioOutput {
public:
    explicit RecordingOutput(Recording &recording) : recording_(recording) {}
    bool Write(const int16_t *samples, size_t frames) override {
        {
            std::lock_guard<std::mutex> lock(recording_.mutex);
            for (size_t i = 0; i < frames; ++i) {
                recording_.left.push_back(samples[2 * i]);
            }
        }
        return NullAudioOutput::Write(samples, frames);
    }

private:
    Recording &recording_;
};

std::vector<int16_t> Tone(int64_t frames, int16_t value) {
    return std::vector<int16_t>(static_cast<size_t>(frames) * kPcmChannels, value);
}

TEST(NullAudioOutputTest, TakesSoundAtThePaceOfTheClock) {
    os::ScopedTestClock clock;
    NullAudioOutput output;
    std::vector<int16_t> samples = Tone(4800, 0);
    ASSERT_TRUE(output.Write(samples.data(), 4800)); // fills the buffer at once
    EXPECT_EQ(output.Delay(), 4800);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        output.Write(samples.data(), 4800);
        done = true;
    });
    ASSERT_TRUE(test::ThreadsSettled("the write into the full buffer"));
    EXPECT_FALSE(done.load()); // waits for room while the clock stands
    clock->advance(50);
    ASSERT_TRUE(test::ThreadsSettled("50 ms of play"));
    EXPECT_FALSE(done.load()); // half of the buffer is free: not enough
    clock->advance(50);
    EXPECT_TRUE(test::WaitUntil("the blocked write done once the clock moved on",
                                [&] { return done.load(); }));
    writer.join();
    EXPECT_EQ(output.Delay(), 4800);
    clock->advance(1000);
    EXPECT_EQ(output.Delay(), 0);
}

// On the real clock a write sleeps until the buffer has room: only the
// interrupt's wake can end it early.
TEST(NullAudioOutputTest, AnInterruptEndsAWriteWaitingOnTheRealClock) {
    NullAudioOutput output;
    const int64_t minute = 60 * kPcmRate;
    std::vector<int16_t> samples = Tone(NullAudioOutput::kBufferFrames + minute, 0);
    auto writing = std::async(std::launch::async, [&] {
        return output.Write(samples.data(), samples.size() / kPcmChannels);
    });
    EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    output.Interrupt();
    EXPECT_EQ(writing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(writing.get());
}

TEST(AlsaAudioOutputTest, PlaysOnAnAlsaDeviceWhenOneOpens) {
    // ALSA's own "null" device takes sound without hardware.
    std::unique_ptr<AudioOutput> output = OpenAlsaOutput("null");
    if (!output) {
        GTEST_SKIP() << "the ALSA \"null\" device did not open";
    }
    std::vector<int16_t> samples = Tone(4800, 100);
    EXPECT_TRUE(output->Write(samples.data(), 4800));
    EXPECT_GE(output->Delay(), 0);
    output->Drop();
    EXPECT_TRUE(output->Write(samples.data(), 480));
    EXPECT_STREQ(output->Name(), "alsa");
    EXPECT_EQ(OpenAlsaOutput("no such device"), nullptr);
}

class AudioPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { desktop::setAudioVolume(desktop::kFullAudioVolume); }
    void TearDown() override {
        playback.Stop();
        desktop::setAudioVolume(desktop::kFullAudioVolume);
    }
    // Lets the clock run until the renderer wrote at least frames. The clock
    // moves in 10 ms steps, each once the writer has taken the last one in,
    // so however slowly the renderer runs it never falls behind the clock.
    void PlayUntilWritten(size_t frames) {
        while (Written() < frames) {
            clock->advance(10);
            const uint64_t looks = output->ClockLooks();
            ASSERT_TRUE(test::WaitUntil(
                "two more looks at the clock, or the frames written",
                [&] { return output->ClockLooks() >= looks + 2 || Written() >= frames; }))
                << "only " << Written() << " frames written";
        }
    }
    // Lets the renderer finish what the clock allows now.
    void SettleAtThisTime() {
        const uint64_t looks = output->ClockLooks();
        ASSERT_TRUE(test::WaitUntil("two more looks at the clock",
                                    [&] { return output->ClockLooks() >= looks + 2; }));
    }
    size_t Written() {
        std::lock_guard<std::mutex> lock(recording.mutex);
        return recording.left.size();
    }
    size_t FirstSound() {
        std::lock_guard<std::mutex> lock(recording.mutex);
        for (size_t i = 0; i < recording.left.size(); ++i) {
            if (recording.left[i] != 0) {
                return i;
            }
        }
        return recording.left.size();
    }
    size_t SoundFrames() {
        std::lock_guard<std::mutex> lock(recording.mutex);
        return static_cast<size_t>(std::count_if(recording.left.begin(), recording.left.end(),
                                                 [](int16_t v) { return v != 0; }));
    }

    std::unique_ptr<RecordingOutput> MakeOutput() {
        auto made = std::make_unique<RecordingOutput>(recording);
        output = made.get();
        return made;
    }

    os::ScopedTestClock clock;
    Recording recording;
    RecordingOutput *output = nullptr; // owned by playback
    AudioPlayback playback{MakeOutput()};
};

TEST_F(AudioPlaybackTest, ClockCountsPlayedSoundAndRunsOnSilence) {
    // Queued before the run, so no silence is written ahead of it.
    playback.Pause();
    ASSERT_TRUE(playback.Push(Tone(48000, 100), 0, false));
    playback.Run(0);
    EXPECT_EQ(playback.ClockTime(), 0);
    PlayUntilWritten(96000); // one second of tone, then silence
    SettleAtThisTime();
    const size_t written = Written();
    int64_t clockTime = playback.ClockTime();
    // Heard: what was written minus the 100 ms the device holds.
    const int64_t writtenTime = static_cast<int64_t>(written) * 1000 * kMs / 48000;
    EXPECT_NEAR(clockTime, writtenTime - 100 * kMs, 30 * kMs);
    EXPECT_EQ(SoundFrames(), 48000u);
    playback.Stop();
    EXPECT_GE(playback.ClockTime(), clockTime); // never goes back
}

TEST_F(AudioPlaybackTest, EarlySoundWaitsBehindSilenceAndLateSoundIsCut) {
    playback.Run(0);
    ASSERT_TRUE(playback.Push(Tone(4800, 7), 200 * kMs, false));
    PlayUntilWritten(20000);
    EXPECT_NEAR(static_cast<double>(FirstSound()), 9600.0, 960.0);
    EXPECT_EQ(SoundFrames(), 4800u);

    // Now well past 400 ms: a second of sound stamped at 300 ms loses its head.
    size_t before = SoundFrames();
    SettleAtThisTime();
    const int64_t lateBy = static_cast<int64_t>(Written()) - 14400;
    ASSERT_TRUE(playback.Push(Tone(48000, 7), 300 * kMs, false));
    PlayUntilWritten(80000);
    EXPECT_NEAR(static_cast<double>(SoundFrames() - before), static_cast<double>(48000 - lateBy),
                1500.0);
}

TEST_F(AudioPlaybackTest, TheProgramVolumeScalesTheSound) {
    desktop::setAudioVolume(0x40004000); // a quarter on both sides
    playback.Run(0);
    ASSERT_TRUE(playback.Push(Tone(480, 4000), std::nullopt, false));
    PlayUntilWritten(4800);
    std::lock_guard<std::mutex> lock(recording.mutex);
    EXPECT_NE(std::find(recording.left.begin(), recording.left.end(), 1000), recording.left.end());
    EXPECT_EQ(std::find(recording.left.begin(), recording.left.end(), 4000), recording.left.end());
}

TEST_F(AudioPlaybackTest, StopEndsAWaitingPushAndTheThreadAtOnce) {
    playback.Pause(); // takes sound, plays none
    ASSERT_TRUE(playback.Push(Tone(AudioPlayback::kMaxQueuedFrames, 1), 0, false));
    std::atomic<bool> refused{false};
    std::thread pusher([&] { refused = !playback.Push(Tone(480, 1), 0, false); });
    // The push waits for room when the stop comes.
    ASSERT_TRUE(test::ThreadsSettled("the push into the full queue"));
    playback.Stop();
    pusher.join();
    EXPECT_TRUE(refused.load());
}

} // namespace
} // namespace tavello::filters
