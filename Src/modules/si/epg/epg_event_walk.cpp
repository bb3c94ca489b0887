/*
 * Turns the bytes of one EIT section into a header and a chain of event nodes. readEitSection
 * checks the lengths and the table id and cuts out the region that holds the events. walkEvents
 * then steps through that region, copying the header's ids and version into each node, and hands
 * the node to the keep rule. Kept nodes are owned by the returned EventChain, and their m_pstNext
 * links are plain pointers that are valid only while the chain lives.
 */
#include "epg_event_walk.h"

#include "epg_descriptors.h"
#include "runtime/sm_trace.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"

#include <algorithm>
#include <new>

namespace tavello::epg {

namespace {

using mpegts::ByteSpan;

// 14 bytes of fixed fields before the first event plus the 4 of the CRC.
constexpr uint32_t kMinimumSection = 18;
constexpr size_t kSectionHeadBytes = 3;
constexpr size_t kEventsAt = 14;
constexpr size_t kCrcBytes = 4;
constexpr uint16_t kShortestSectionLength = 15;
constexpr size_t kEventHeadBytes = 12;
constexpr size_t kStartAt = 2;
constexpr size_t kDurationAt = 7;
constexpr size_t kStatusAt = 10;

// 0 marks a table id that is no EIT, and readEitSection rejects it. The schedule ids are ranges of
// sixteen, told apart by the high nibble: 0x5E is schedule actual, 0x61 schedule other.
uint32_t sectionTypeOf(uint8_t tableId) {
    if (tableId == 0x4E) {
        return EPG_SECTION_PF_ACTUAL;
    }
    if (tableId == 0x4F) {
        return EPG_SECTION_PF_OTHER;
    }
    if ((tableId & 0xF0) == 0x50) {
        return EPG_SECTION_SCHEDULE_ACTUAL;
    }
    if ((tableId & 0xF0) == 0x60) {
        return EPG_SECTION_SCHEDULE_OTHER;
    }
    return 0;
}

// The event's fixed fields; the section's ids and version.
void readEventHead(const EPG_EitHeader_t &header, ByteSpan head, int32_t offsetSeconds,
                   EPG_EventNode_t &node) {
    node.m_wServiceId = header.m_wServiceId;
    node.m_wTsId = header.m_wTsId;
    node.m_wOnId = header.m_wOnId;
    node.m_bVersion = header.m_bVersion;
    node.m_wEventId = head.u16(0);
    node.m_dwStartTime =
        static_cast<uint32_t>(EPG_MjdUtcToSeconds(head.data + kStartAt, 5) + offsetSeconds);
    node.m_dwDuration = EPG_BcdDurationToSeconds(head.data + kDurationAt, 3);
    // Byte 10 is shared: three bits of running status, one CA bit, then the top four bits of the
    // loop length. 0x90 gives status 4 and CA mode 1.
    node.m_bRunningStatus = head.u8(kStatusAt) >> 5;
    node.m_bFreeCaMode = head.u8(kStatusAt) >> 4 & 0x01;
}

} // namespace

SectionTake readEitSection(const uint8_t *section, uint32_t length, EitSection *out) {
    if (length < kMinimumSection) {
        return SectionTake::TooShort;
    }
    const ByteSpan bytes{section, length};
    EPG_EitHeader_t &header = out->header;
    header = EPG_EitHeader_t{};
    header.m_bTableId = bytes.u8(0);
    header.m_dwSectionType = sectionTypeOf(header.m_bTableId);
    if (header.m_dwSectionType == 0) {
        sm_trace_l4(TRACE_MOD_EPG, "EPG_ProcessEitTable()- invalid table id. \r\n");
        return SectionTake::Invalid;
    }
    const uint16_t sectionLength = bytes.length12(1);
    header.m_wServiceId = bytes.u16(3);
    // The version is the middle five bits of the byte: 0xC3 gives 1.
    header.m_bVersion = bytes.u8(5) >> 1 & 0x1F;
    header.m_wTsId = bytes.u16(8);
    header.m_wOnId = bytes.u16(10);
    if (sectionLength <= kShortestSectionLength) {
        return SectionTake::Invalid;
    }
    // section_length counts from behind its own field, hence the 3 added, and includes the CRC,
    // hence the 4 taken off. A length of 100 ends the events at byte 99, or earlier when less data
    // is there. As lengths up to 15 are refused above, end is at least 15 and the subtraction
    // below cannot wrap.
    const size_t end = std::min<size_t>(length, sectionLength + kSectionHeadBytes - kCrcBytes);
    out->events = bytes.sub(kEventsAt, end - kEventsAt);
    return SectionTake::Take;
}

void EventChain::append(std::unique_ptr<EPG_EventNode_t> node) {
    if (!nodes_.empty()) {
        // Linked before the move empties node. Growth of the vector moves the owners, not the
        // nodes, so the links hold.
        nodes_.back()->m_pstNext = node.get();
    }
    nodes_.push_back(std::move(node));
}

EventChain walkEvents(const EPG_EitHeader_t &header, ByteSpan events, int32_t offsetSeconds,
                      const KeepRule &keep) {
    EventChain kept;
    std::unique_ptr<EPG_EventNode_t> node;
    size_t offset = 0;
    while (events.covers(offset, kEventHeadBytes)) {
        // A node that the rule turned down is used again; a new one is needed only after a kept
        // node was moved into the chain. The reset below clears the items of the event before.
        if (!node) {
            node.reset(new (std::nothrow) EPG_EventNode_t());
            if (!node) {
                sm_trace_l4(TRACE_MOD_EPG, "EPG_ProcessEventInfo()- SM_Malloc( failed. \r\n");
                break;
            }
        }
        *node = EPG_EventNode_t{};
        const ByteSpan head = events.sub(offset, kEventHeadBytes);
        readEventHead(header, head, offsetSeconds, *node);
        const size_t loopLength = head.length12(kStatusAt);
        const bool loopInside = events.covers(offset + kEventHeadBytes, loopLength);
        if (loopInside) {
            readEventDescriptors(*node, events.sub(offset + kEventHeadBytes, loopLength));
        }
        sm_trace_l6(TRACE_MOD_EPG,
                    "EITDataDescriptorCreate_new() - sid=0x%x,event(0x%x)starttime=%lu,"
                    "duration=%lu.\r\n",
                    node->m_wServiceId, node->m_wEventId,
                    static_cast<unsigned long>(node->m_dwStartTime),
                    static_cast<unsigned long>(node->m_dwDuration));
        if (keep(*node)) {
            kept.append(std::move(node));
        }
        // With a loop length that overruns the region, the place of the next event is unknown.
        if (!loopInside) {
            break;
        }
        offset += kEventHeadBytes + loopLength;
    }
    return kept;
}

} // namespace tavello::epg
