/*
 * Turns a service's programmes into EIT sections. Both builders make their events with EventOf,
 * which packs title, summary, details and genre into descriptors. The schedule sorts the events
 * into three-hour segments and cuts each segment into sections before it numbers them, because a
 * section also carries the last section number of its segment and table and the last table id.
 * Programmes must come in order of start time: the first one sets the base of the segment numbers
 * and the version.
 */
#include "guide_sections.h"

#include "local_time.h"
#include "streamkit/eit_builder.h"

#include <algorithm>

namespace tavello::demomux {

namespace {

constexpr uint8_t kPresentFollowing = 0x4E;
constexpr uint8_t kFirstSchedule = 0x50;
constexpr int64_t kSegmentSeconds = 3 * 3600;
constexpr int kSegmentsPerTable = 32;
constexpr int kSectionsPerSegment = 8;
// Room for events in a section of at most 4096 bytes: header of 14 bytes
// and the CRC.
constexpr size_t kEventRoom = 4096 - 14 - 4;
// Event id (2 bytes), start time (5), duration (3), then status bits with the descriptor length
// (2).
constexpr size_t kEventHeader = 12;
// Text bytes of one extended event descriptor (its body holds 255 bytes).
constexpr size_t kExtendedText = 248;

using Events = std::vector<streamkit::EitEvent>;

Bytes ExtendedDescriptors(const std::string &text) {
    // Rounds up: 300 bytes of text give (300 + 247) / 248 = 2 descriptors, numbered 0 and 1, both
    // with 1 as the last number. Empty text gives none, so count - 1 is not computed for a count
    // of 0.
    const size_t count = (text.size() + kExtendedText - 1) / kExtendedText;
    Bytes all;
    for (size_t i = 0; i < count; ++i) {
        const Bytes one = streamkit::ExtendedEventDescriptor(
            static_cast<uint8_t>(i), static_cast<uint8_t>(count - 1), "deu",
            text.substr(i * kExtendedText, kExtendedText));
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

streamkit::EitEvent EventOf(const Programme &programme) {
    Bytes descriptors = streamkit::ShortEventDescriptor("deu", programme.title, programme.summary);
    const Bytes extended = ExtendedDescriptors(programme.details);
    const Bytes content = streamkit::ContentDescriptor({{programme.genre, 0x00}});
    descriptors.insert(descriptors.end(), extended.begin(), extended.end());
    descriptors.insert(descriptors.end(), content.begin(), content.end());
    return {programme.eventId, programme.startUtc, programme.durationSeconds, descriptors};
}

streamkit::EitService ServiceOf(const GuideOwner &owner) {
    return {owner.serviceId, owner.tsId, owner.originalNetworkId};
}

// The events of one segment, cut into sections that fit.
std::vector<Events> SectionsOfSegment(const Events &events) {
    // Starts with one empty section, so that a segment without events still has a section to send.
    std::vector<Events> sections(1);
    size_t used = 0;
    for (const streamkit::EitEvent &event : events) {
        const size_t size = kEventHeader + event.descriptors.size();
        // Events are not split between sections. With 4078 bytes of room, events of 2000, 2000 and
        // 100 bytes give two sections, as 4000 + 100 is too much for the first. The second
        // condition avoids leaving an empty section in front of a large event.
        if (used + size > kEventRoom && !sections.back().empty()) {
            sections.emplace_back();
            used = 0;
        }
        sections.back().push_back(event);
        used += size;
    }
    return sections;
}

// Events by segment number, from segment 0 (the UTC midnight before
// first) to the last segment that has one.
std::vector<Events> SegmentsOf(const std::vector<Programme> &programmes, int64_t first) {
    // A first start at 23:00 UTC puts the base 23 hours earlier, so that programme lands in
    // segment 7 and segments 0 to 6 stay empty.
    const int64_t base = first - first % kSecondsPerDay;
    std::vector<Events> segments;
    for (const Programme &programme : programmes) {
        const size_t segment = static_cast<size_t>((programme.startUtc - base) / kSegmentSeconds);
        // The maximum keeps the list from shrinking; segment numbers that are skipped become empty
        // segments.
        segments.resize(std::max(segments.size(), segment + 1));
        segments[segment].push_back(EventOf(programme));
    }
    return segments;
}

// A segment takes up to 8 sections; the line-ups' shortest programmes (10
// minutes) fill no more than three.
size_t SectionCount(const std::vector<Events> &segment) {
    return std::min<size_t>(segment.size(), kSectionsPerSegment);
}

// Section n of a segment: segments of a table are numbered in steps of 8.
uint8_t NumberOf(size_t segment, size_t n) {
    // Section 2 of segment 33 gets 33 % 32 * 8 + 2 = 10. The highest number, 31 * 8 + 7 = 255,
    // just fits the byte.
    return static_cast<uint8_t>(segment % kSegmentsPerTable * kSectionsPerSegment + n);
}

// Needs at least one section in the segment, which SectionsOfSegment provides even when there are
// no events.
uint8_t LastNumberOf(size_t segment, const std::vector<Events> &sections) {
    return NumberOf(segment, SectionCount(sections) - 1);
}

} // namespace

std::vector<Bytes> PresentFollowingOf(const GuideOwner &owner,
                                      const std::vector<Programme> &programmes, int64_t nowUtc) {
    auto running = std::find_if(programmes.begin(), programmes.end(), [&](const Programme &p) {
        // The end is exclusive, so at the moment one programme follows another only the later one
        // counts as running.
        return p.startUtc <= nowUtc && nowUtc < p.startUtc + p.durationSeconds;
    });
    Events present;
    Events following;
    if (running != programmes.end()) {
        present.push_back(EventOf(*running));
        if (running + 1 != programmes.end()) {
            following.push_back(EventOf(*(running + 1)));
        }
    }
    // The version field has 5 bits. Taken from the running event's id, it changes when the next
    // programme starts, which tells receivers to read the sections again; event 33 gives version
    // 1.
    const uint8_t version = running == programmes.end() ? 0 : running->eventId % 32;
    return {streamkit::EitSectionOf(kPresentFollowing, ServiceOf(owner), version, present, 0, 1),
            streamkit::EitSectionOf(kPresentFollowing, ServiceOf(owner), version, following, 1, 1)};
}

std::vector<Bytes> ScheduleOf(const GuideOwner &owner, const std::vector<Programme> &programmes) {
    if (programmes.empty()) {
        return {};
    }
    const int64_t first = programmes.front().startUtc;
    const uint8_t version = static_cast<uint8_t>(first / kSecondsPerDay % 32);
    std::vector<std::vector<Events>> segments;
    for (const Events &events : SegmentsOf(programmes, first)) {
        segments.push_back(SectionsOfSegment(events));
    }
    // With 56 segments this is 0x50 + 55 / 32 = 0x51. There is at least one segment here, since
    // the empty list has returned above.
    const uint8_t lastTableId =
        static_cast<uint8_t>(kFirstSchedule + (segments.size() - 1) / kSegmentsPerTable);
    std::vector<Bytes> sections;
    for (size_t segment = 0; segment < segments.size(); ++segment) {
        const size_t table = segment / kSegmentsPerTable;
        // The last table may be only partly filled: with 56 segments, table 0 ends at segment 31
        // and table 1 at min(56, 64) - 1 = 55.
        const size_t lastInTable = std::min(segments.size(), (table + 1) * kSegmentsPerTable) - 1;
        streamkit::EitPlace place;
        place.lastSectionNumber = LastNumberOf(lastInTable, segments[lastInTable]);
        place.segmentLastSectionNumber = LastNumberOf(segment, segments[segment]);
        place.lastTableId = lastTableId;
        for (size_t n = 0; n < SectionCount(segments[segment]); ++n) {
            place.sectionNumber = NumberOf(segment, n);
            sections.push_back(streamkit::EitSectionAt(static_cast<uint8_t>(kFirstSchedule + table),
                                                       ServiceOf(owner), version,
                                                       segments[segment][n], place));
        }
    }
    return sections;
}

} // namespace tavello::demomux
