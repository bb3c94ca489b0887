#include "sound_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>

namespace realrun {

bool SoundSink::Start(const std::string &home, const std::string &folder) {
    pipe_ = folder + "/sound.pipe";
    if (mkfifo(pipe_.c_str(), 0600) != 0) {
        return false;
    }
    std::ofstream config(home + "/.asoundrc");
    config << "pcm.!default {\n    type file\n    slave.pcm \"null\"\n    file \"" << pipe_
           << "\"\n    format \"raw\"\n}\n";
    if (!config) {
        return false;
    }
    reader_ = std::thread([this] { Read(); });
    return true;
}

void SoundSink::Stop() {
    stop_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
}

double SoundSink::ToneSince(const Mark &mark) const {
    const Mark now = Now();
    if (now.periodFrames <= mark.periodFrames) {
        return 0.0;
    }
    return static_cast<double>(now.periods - mark.periods) * kRate /
           static_cast<double>(now.periodFrames - mark.periodFrames);
}

void SoundSink::Read() {
    using Clock = std::chrono::steady_clock;
    // Open for reading without waiting for a writer: a player that opens
    // the device then never waits for the sink.
    const int fd = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    constexpr long kFrameBytes = 4;
    // Up to a quarter second ahead of the card's clock.
    constexpr long kAheadFrames = kRate / 4;
    char buffer[4096];
    long pending = 0; // a sample's first byte from the previous read
    bool pendingSet = false;
    Clock::time_point started{};
    long paced = 0;
    // Which sample of the frame comes next (0 left, 1 right), and whether
    // the left channel was last well below zero: its next rise well above
    // zero ends one period of the tone (noise near zero counts none). A
    // period longer than a 50 Hz tone's held a pause.
    int channel = 0;
    bool below = false;
    long sinceRise = 0;
    constexpr int kRise = 500;
    constexpr long kLongestPeriod = kRate / 50;
    while (!stop_) {
        if (paced > 0) {
            const double played =
                std::chrono::duration<double>(Clock::now() - started).count() * kRate;
            if (paced > played + kAheadFrames) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            // No writer (the player closed the device or has not opened it
            // yet): the card's clock starts again with the next sound.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            paced = 0;
            continue;
        }
        if (paced == 0) {
            started = Clock::now();
        }
        long loud = 0;
        long periods = 0;
        long periodFrames = 0;
        for (ssize_t i = 0; i < got; ++i) {
            const long byte = static_cast<uint8_t>(buffer[i]);
            if (!pendingSet) {
                pending = byte;
                pendingSet = true;
                continue;
            }
            pendingSet = false;
            const auto sample = static_cast<int16_t>(pending | (byte << 8));
            loud += (sample > 1000 || sample < -1000) ? 1 : 0;
            if (channel == 0) {
                ++sinceRise;
                if (sample < -kRise) {
                    below = true;
                } else if (sample > kRise && below) {
                    below = false;
                    if (sinceRise <= kLongestPeriod) {
                        ++periods;
                        periodFrames += sinceRise;
                    }
                    sinceRise = 0;
                }
            }
            channel ^= 1;
        }
        const long frames = got / kFrameBytes;
        paced += frames;
        frames_ += frames;
        // A sample in two of a frame's channels: half the loud samples.
        loudFrames_ += loud / 2;
        periodFrames_ += periodFrames;
        periods_ += periods;
    }
    close(fd);
}

} // namespace realrun
