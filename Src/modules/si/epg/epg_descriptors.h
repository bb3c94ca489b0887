// The descriptors of an EIT event that the guide keeps: short event
// (name and description per language), extended event (one joined text per
// language) and content (genre nibbles). Every other descriptor, component
// and parental rating included, leaves no item.
#ifndef TAVELLO_SI_EPG_DESCRIPTORS_H
#define TAVELLO_SI_EPG_DESCRIPTORS_H

#include "mpegts/byte_span.h"
#include "si/epg_event_records.h"

namespace tavello::epg {

// Walks the event's descriptor loop into the node's items.
void readEventDescriptors(EPG_EventNode_t &node, mpegts::ByteSpan loop);

void readShortEvent(EPG_EventNode_t &node, mpegts::ByteSpan body);
void readExtendedEvent(EPG_EventNode_t &node, mpegts::ByteSpan body);
void readContent(EPG_EventNode_t &node, mpegts::ByteSpan body);

} // namespace tavello::epg

#endif
