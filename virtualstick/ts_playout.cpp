// Pacing of the played stream.
#include "ts_playout.h"

#include "mpegts/ts_packet.h"

namespace tavello::vstick {

namespace {

// Bits of one packet, times 1000 for bit rates in bits per second.
constexpr uint64_t kPacketBitMs = mpegts::kPacketSize * 8ull * 1000ull;

} // namespace

// The bit rate must not be 0, as the timing below divides by it. The file's time PID flag is read
// before the pointer is moved into the cursor.
void TsPlayout::start(std::shared_ptr<const TsLoopFile> file, uint32_t bitrate,
                      const TimeInjection *time, uint64_t startMs) {
    injectTime_ = time != nullptr;
    if (injectTime_) {
        injector_.restart(file->hasTimePid, *time);
    }
    updatePresentFollowing_ = injectTime_ && time->presentFollowingFromSchedule;
    presentFollowing_.restart();
    cursor_.emplace(std::move(file));
    bitrate_ = bitrate;
    startMs_ = startMs;
    taken_ = 0;
}

void TsPlayout::stop() {
    cursor_.reset();
}

void TsPlayout::replaceAtLoopPoint(std::shared_ptr<const TsLoopFile> file) {
    if (playing()) {
        cursor_->replaceAtSeam(std::move(file));
    }
}

void TsPlayout::resumeAt(uint64_t nowMs) {
    if (playing()) {
        // Moves the start back by the play time of the packets already taken: at 1504000 bit/s a
        // packet lasts 1 ms, so after 1000 packets the start becomes nowMs - 1000.
        startMs_ = nowMs - taken_ * kPacketBitMs / bitrate_;
    }
}

uint64_t TsPlayout::duePackets(uint64_t nowMs) const {
    if (!playing() || nowMs <= startMs_) {
        return 0;
    }
    // Rounds down, so a packet counts once its full duration has passed.
    uint64_t due = (nowMs - startMs_) * bitrate_ / kPacketBitMs;
    return due > taken_ ? due - taken_ : 0;
}

uint64_t TsPlayout::dueTimeMs(uint64_t count) const {
    // Rounds up, so that duePackets() at the returned time reports at least count packets.
    return startMs_ + ((taken_ + count) * kPacketBitMs + bitrate_ - 1) / bitrate_;
}

void TsPlayout::take(uint8_t *out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i, ++taken_) {
        uint8_t *packet = out + static_cast<size_t>(i) * mpegts::kPacketSize;
        // Stream time follows from the packet count, not from when the caller fetches, so a late
        // or large fetch does not distort it.
        const uint64_t streamMs = taken_ * kPacketBitMs / bitrate_;
        if (injectTime_ && injector_.insert(packet, streamMs)) {
            // An inserted packet uses up a slot of the bit rate but leaves the cursor where it is,
            // so the file's packet is postponed rather than lost.
            continue;
        }
        cursor_->next(packet);
        if (injectTime_) {
            injector_.rewrite(packet, streamMs);
        }
        if (updatePresentFollowing_ && mpegts::Pid(packet) == kEventInformationPid) {
            // The file is asked for after next(), so right after a seam the schedules already
            // belong to the new file.
            presentFollowing_.rewrite(packet, cursor_->file().schedules, injector_.utcAt(streamMs));
        }
    }
}

} // namespace tavello::vstick
