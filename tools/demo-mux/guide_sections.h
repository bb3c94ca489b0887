// The EIT of a demo service: present/following and the schedule of the
// actual stream, with short and extended event and content descriptors.
#ifndef TAVELLO_TOOLS_DEMO_MUX_GUIDE_SECTIONS_H
#define TAVELLO_TOOLS_DEMO_MUX_GUIDE_SECTIONS_H

#include "programmes.h"
#include "streamkit/section_builder.h"

namespace tavello::demomux {

using streamkit::Bytes;

struct GuideOwner {
    uint16_t serviceId;
    uint16_t tsId;
    uint16_t originalNetworkId;
};

// Sections 0 and 1 of table 0x4E: the programme running at nowUtc and the
// one after it (an empty section when there is none).
std::vector<Bytes> PresentFollowingOf(const GuideOwner &owner,
                                      const std::vector<Programme> &programmes, int64_t nowUtc);

// Tables 0x50 and up: three-hour segments from the UTC midnight before the
// first programme, 32 segments a table, each segment in as many sections
// (up to 8) as its events need; segments without events are sent empty.
// The version follows the first programme's day, so a schedule made again
// on the same day is the same table.
std::vector<Bytes> ScheduleOf(const GuideOwner &owner, const std::vector<Programme> &programmes);

} // namespace tavello::demomux

#endif
