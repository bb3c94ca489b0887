// A transport-stream file played in a loop. At the seam each PID's
// continuity counter goes on from its last value: every packet of a PID is
// shifted by the same step per loop, so packets without payload keep the
// counter of the payload packet before them.
#ifndef TAVELLO_VIRTUALSTICK_TS_LOOP_FILE_H
#define TAVELLO_VIRTUALSTICK_TS_LOOP_FILE_H

#include "present_following_updater.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavello::vstick {

struct TsLoopFile {
    // Whole 188-byte packets; a trailing part of the file is left out.
    std::vector<uint8_t> bytes;
    // Counter shift per loop, per PID.
    std::array<uint8_t, 8192> counterStep{};
    // Whether the stream has packets on the time PID 0x14.
    bool hasTimePid = false;
    // The schedules its event information carries.
    std::vector<ServiceSchedule> schedules;

    size_t packetCount() const;
};

// Null when the file cannot be read or holds no whole packet.
std::shared_ptr<const TsLoopFile> loadTsLoopFile(const std::string &path);
std::shared_ptr<const TsLoopFile> makeTsLoopFile(std::vector<uint8_t> bytes);

class TsLoopCursor {
public:
    explicit TsLoopCursor(std::shared_ptr<const TsLoopFile> file);
    // Copies the next packet, with its counter carried across the seams.
    void next(uint8_t *packet);
    // The file the packet last copied comes from.
    const TsLoopFile &file() const { return *file_; }
    // At the next seam the loop goes on with this file instead, from its
    // first packet, as a broadcast switching to new tables would.
    void replaceAtSeam(std::shared_ptr<const TsLoopFile> file);

private:
    std::shared_ptr<const TsLoopFile> file_;
    std::shared_ptr<const TsLoopFile> replacement_;
    size_t index_ = 0;
    uint64_t loop_ = 0;
};

} // namespace tavello::vstick

#endif
