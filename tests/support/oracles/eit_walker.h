// A small reading of a capture's EIT schedule, independent of the
// receiver's code: the events of sections gathered from the TS packets of
// PID 0x12 (streamkit's SectionsOfPid) with the short-event names per
// language.
#ifndef TAVELLO_TESTS_SUPPORT_ORACLES_EIT_WALKER_H
#define TAVELLO_TESTS_SUPPORT_ORACLES_EIT_WALKER_H

#include "streamkit/ts_reader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavello::test {

using namespace tavello::streamkit;

struct WalkedEvent {
    int64_t start; // local seconds
    uint32_t duration;
    // Language code and name of each short-event descriptor, in order.
    std::vector<std::pair<std::string, std::string>> names;
};

// Schedule events (table ids 0x50-0x6F) by service and start, the start
// moved by offsetSeconds; an event seen twice is kept once.
std::map<uint16_t, std::map<int64_t, WalkedEvent>>
ScheduleEventsOf(const std::vector<Bytes> &sections, int64_t offsetSeconds);

} // namespace tavello::test

#endif
