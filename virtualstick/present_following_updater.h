// Present/following tables that follow the clock, as a broadcaster's do. A
// looped stream's own present/following sections name the programmes of the
// moment the stream was made; once those have ended a receiver would show
// no programme at all. The stick builds the sections again, for the time it
// puts into the stream, from the schedule the same stream carries, and
// writes them into the packets that carried the old ones.
#ifndef TAVELLO_VIRTUALSTICK_PRESENT_FOLLOWING_UPDATER_H
#define TAVELLO_VIRTUALSTICK_PRESENT_FOLLOWING_UPDATER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavello::vstick {

inline constexpr uint16_t kEventInformationPid = 0x12;

// One event of a schedule, with its bytes as an event loop carries them
// (event_id up to the end of its descriptors).
struct ScheduledEvent {
    int64_t startUtc = 0;
    uint32_t durationSeconds = 0;
    uint16_t eventId = 0;
    std::vector<uint8_t> bytes;
};

struct ServiceSchedule {
    uint16_t originalNetworkId = 0;
    uint16_t transportStreamId = 0;
    uint16_t serviceId = 0;
    // By start time; an event sent in several sections or tables is here
    // once.
    std::vector<ScheduledEvent> events;
};

// The schedules of the actual transport stream (tables 0x50 to 0x5F) that
// the stream's event information PID carries; sections that do not read
// (a bad CRC, a length past their end, a time not in BCD) are left out.
std::vector<ServiceSchedule> schedulesOfStream(const uint8_t *packets, size_t packetCount);

class PresentFollowingUpdater {
public:
    // Forgets what it was sending: the stream starts again.
    void restart();
    // A packet of the stream's present/following sections gets those of
    // the services of schedules at utcSeconds; every other packet is left
    // as it is. A run of such packets carries what fits of one set of
    // sections (present, then following, service after service); the next
    // run begins with the service after the first of this one, so a set too
    // large for its run still reaches the receiver over a few runs.
    void rewrite(uint8_t *packet, const std::vector<ServiceSchedule> &schedules,
                 int64_t utcSeconds);

private:
    void startSet(const std::vector<ServiceSchedule> &schedules, int64_t utcSeconds);
    void fill(uint8_t *packet, uint32_t payloadOffset);

    bool inRun_ = false;
    std::vector<std::vector<uint8_t>> sections_;
    size_t next_ = 0;       // the section being sent
    size_t sentOfNext_ = 0; // its bytes already sent
    size_t firstService_ = 0;
};

} // namespace tavello::vstick

#endif
