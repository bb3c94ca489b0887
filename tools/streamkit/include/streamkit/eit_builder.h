// Builds EIT sections and their event descriptors for the guide tests and
// the demo multiplex.
#ifndef TAVELLO_STREAMKIT_EIT_BUILDER_H
#define TAVELLO_STREAMKIT_EIT_BUILDER_H

#include "streamkit/section_builder.h"

#include <string>

namespace tavello::streamkit {

struct EitEvent {
    uint16_t eventId = 1;
    int64_t startUtc = 0; // seconds since 1970, UTC
    uint32_t duration = 0;
    Bytes descriptors;
    uint8_t runningStatus = 4;
};

struct EitService {
    uint16_t serviceId = 0;
    uint16_t tsId = 0;
    uint16_t onId = 0;
};

// UTC_time (MJD, BCD time) and a BCD hh mm ss duration.
Bytes UtcTimeOf(int64_t utcSeconds);
Bytes BcdDuration(uint32_t seconds);

Bytes EitSectionOf(uint8_t tableId, const EitService &service, uint8_t version,
                   const std::vector<EitEvent> &events, uint8_t sectionNumber = 0,
                   uint8_t lastSectionNumber = 0);

// Where a section stands in a schedule cut into segments: its number, the
// last number of its table, the last number of its segment and the last
// table id of the schedule.
struct EitPlace {
    uint8_t sectionNumber = 0;
    uint8_t lastSectionNumber = 0;
    uint8_t segmentLastSectionNumber = 0;
    uint8_t lastTableId = 0;
};
Bytes EitSectionAt(uint8_t tableId, const EitService &service, uint8_t version,
                   const std::vector<EitEvent> &events, const EitPlace &place);

Bytes ShortEventDescriptor(const std::string &language, const std::string &name,
                           const std::string &text);
Bytes ExtendedEventDescriptor(uint8_t number, uint8_t lastNumber, const std::string &language,
                              const std::string &text, const Bytes &items = {});
// One {content nibbles, user nibbles} pair per entry.
Bytes ContentDescriptor(const std::vector<std::pair<uint8_t, uint8_t>> &entries);

} // namespace tavello::streamkit

#endif
