// Reading one EIT section: its header, its events as plain records, and the
// event node of an event with the items of the descriptors the guide keeps:
// short event (name and description per language), extended event (one
// joined text per language) and content (genre nibbles). Every other
// descriptor, component and parental rating included, leaves no item.
// Nothing here touches the database or the version list.
#ifndef TAVELLO_SI_EPG_EIT_DECODE_H
#define TAVELLO_SI_EPG_EIT_DECODE_H

#include "mpegts/byte_span.h"
#include "si/epg_event_records.h"

#include <cstdint>
#include <vector>

namespace tavello::epg {

// EN 300 468 clause 5.2.4 (event information section).
struct EitSection {
    EPG_EitHeader_t header{}; // without events
    mpegts::ByteSpan events;  // between the fixed part and the CRC, inside the data
};

enum class SectionTake { Take, TooShort, Invalid };

// Invalid for a table id that is no EIT or a section_length of 15 or less;
// TooShort for fewer than 18 bytes.
SectionTake readEitSection(const uint8_t *section, uint32_t length, EitSection *out);

// One event of the events region: its fixed fields and its descriptors.
struct EitEvent {
    uint16_t eventId = 0;
    uint32_t startTime = 0; // the broadcast's UTC plus the offset
    uint32_t duration = 0;
    uint8_t runningStatus = 0;
    uint8_t freeCaMode = 0;
    mpegts::ByteSpan descriptors; // empty when the loop runs past the region
};

// The events of the region in section order, start times moved by
// offsetSeconds. An event whose descriptor loop runs past the region comes
// without descriptors and is the last.
std::vector<EitEvent> decodeEitEvents(mpegts::ByteSpan events, int32_t offsetSeconds);

// The node of an event, cleared first: the section's ids and version, the
// event's fields and the items of its descriptors. The node's chain link
// is left null.
void fillEventNode(const EPG_EitHeader_t &header, const EitEvent &event, EPG_EventNode_t &node);

} // namespace tavello::epg

#endif
