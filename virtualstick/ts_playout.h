// The stream of the locked multiplex: packets of a looped file become due at
// the multiplex's bit rate on the platform clock.
#ifndef TAVELLO_VIRTUALSTICK_TS_PLAYOUT_H
#define TAVELLO_VIRTUALSTICK_TS_PLAYOUT_H

#include "present_following_updater.h"
#include "ts_loop_file.h"
#include "ts_time_injector.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tavello::vstick {

class TsPlayout {
public:
    // Plays the file from its beginning, the first packet due at startMs;
    // with time, time tables go into the stream (and present/following
    // tables that follow them, when time asks for it).
    void start(std::shared_ptr<const TsLoopFile> file, uint32_t bitrate, const TimeInjection *time,
               uint64_t startMs);
    void stop();
    // The stream goes on with this file from the next loop point.
    void replaceAtLoopPoint(std::shared_ptr<const TsLoopFile> file);
    bool playing() const { return cursor_.has_value(); }
    // Goes on from where the stream stood, as if no time had passed since
    // the last packet taken (the device was away).
    void resumeAt(uint64_t nowMs);

    // Packets due by nowMs and not yet taken.
    uint64_t duePackets(uint64_t nowMs) const;
    // The time at which count packets more than taken so far are due.
    uint64_t dueTimeMs(uint64_t count) const;
    // Copies the next count packets to out.
    void take(uint8_t *out, uint32_t count);

private:
    std::optional<TsLoopCursor> cursor_;
    TsTimeInjector injector_;
    bool injectTime_ = false;
    PresentFollowingUpdater presentFollowing_;
    bool updatePresentFollowing_ = false;
    uint32_t bitrate_ = 0;
    uint64_t startMs_ = 0;
    uint64_t taken_ = 0;
};

} // namespace tavello::vstick

#endif
