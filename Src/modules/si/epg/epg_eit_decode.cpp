/*
 * Decodes one EIT section in three steps. readEitSection checks the section and fills its header
 * and the span of its events, decodeEitEvents cuts that span into plain records, and fillEventNode
 * builds a node from the header and one record, reading the record's descriptors only then. The
 * spans point into the section's bytes, so those bytes must stay in place until the last node is
 * filled. No state is kept between calls.
 */
#include "epg_eit_decode.h"

#include "mpegts/descriptors.h"
#include "runtime/sm_trace.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"

#include <algorithm>
#include <cstring>

namespace tavello::epg {

namespace {

using mpegts::ByteSpan;

// Equals kEventsAt plus kCrcBytes: a section with no events at all.
constexpr uint32_t kMinimumSection = 18;
constexpr size_t kSectionHeadBytes = 3;
constexpr size_t kEventsAt = 14;
constexpr size_t kCrcBytes = 4;
constexpr uint16_t kShortestSectionLength = 15;
constexpr size_t kEventHeadBytes = 12;
// This offset and the two below count from the start of an event, not of the section.
constexpr size_t kStartAt = 2;
constexpr size_t kDurationAt = 7;
constexpr size_t kStatusAt = 10;

constexpr size_t kShortEventHead = 4;    // language, event_name_length
constexpr size_t kExtendedEventHead = 4; // numbers, language
constexpr size_t kContentEntryBytes = 2;

// Present/following tables are matched exactly, schedule tables by their high four bits: 0x5A &
// 0xF0 is 0x50, so 0x50 to 0x5F are all schedule of the actual stream. The result 0 marks a table
// id that is no EIT, and readEitSection rejects it.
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

struct Language {
    char code[EPG_LANGUAGE_BYTES];

    bool matches(const char *other) const {
        return std::memcmp(code, other, EPG_LANGUAGE_BYTES) == 0;
    }
};

Language languageAt(ByteSpan body, size_t offset) {
    Language language{};
    for (size_t i = 0; i < EPG_LANGUAGE_BYTES; ++i) {
        const uint8_t c = body.u8(offset + i);
        // Lowering A to Z lets "ENG" and "eng" share one item.
        language.code[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return language;
}

// At most limit bytes of the text into out; the count copied.
size_t copyText(char *out, ByteSpan text, size_t limit) {
    const size_t count = std::min(text.size, limit);
    std::memcpy(out, text.data, count);
    return count;
}

// Bytes of the character-table selector (EN 300 468 Annex A) that opens a
// text: none for a printable first byte, three for 0x10 (ISO 8859 part),
// two for 0x1F (encoding type), else one.
size_t tableSelectorLength(ByteSpan text) {
    if (text.size == 0 || text.u8(0) >= 0x20) {
        return 0;
    }
    const size_t length = text.u8(0) == 0x10 ? 3 : text.u8(0) == 0x1F ? 2 : 1;
    // A text cut off inside its selector yields only the bytes it has: a lone 0x10 gives 1, not 3.
    return std::min(length, text.size);
}

// A following descriptor repeats the table selector the joined text already
// opens with; mid-text it would read as a stray character, so it is left out.
ByteSpan withoutRepeatedSelector(ByteSpan text, const char *joined, size_t joinedLength) {
    const size_t length = tableSelectorLength(text);
    // The length check keeps memcmp inside the joined text. If that text opens with 10 00 02 and
    // the next one is 10 00 02 41, only 41 is appended; a different selector stays in the text.
    if (length == 0 || length > joinedLength || std::memcmp(text.data, joined, length) != 0) {
        return text;
    }
    return text.from(length);
}

template <typename Item> Item *findLanguage(Item *items, uint8_t count, const Language &language) {
    for (uint8_t i = 0; i < count; ++i) {
        if (language.matches(items[i].m_acLanguage)) {
            return &items[i];
        }
    }
    return nullptr;
}

// A name without the text length byte after it is not taken: the item then
// has no name rather than a name length without its bytes.
void readShortEvent(EPG_EventNode_t &node, ByteSpan body) {
    if (body.size < kShortEventHead) {
        return;
    }
    const Language language = languageAt(body, 0);
    // The first descriptor of a language wins; repeats and languages beyond the array are dropped.
    if (node.m_bShortEventCount >= EPG_MAX_SHORT_EVENTS ||
        findLanguage(node.m_astShortEvents, node.m_bShortEventCount, language) != nullptr) {
        return;
    }
    const size_t nameLength = body.u8(3);
    if (nameLength == 0 || !body.covers(kShortEventHead, nameLength)) {
        return;
    }
    EPG_ShortEvent_t &item = node.m_astShortEvents[node.m_bShortEventCount++];
    item = EPG_ShortEvent_t{};
    std::memcpy(item.m_acLanguage, language.code, EPG_LANGUAGE_BYTES);
    const size_t textAt = kShortEventHead + nameLength;
    if (body.size > textAt) {
        item.m_bEventNameLen = static_cast<uint8_t>(
            copyText(item.m_acEventName, body.sub(kShortEventHead, nameLength), EPG_NAME_MAX));
    }
    // Cannot wrap, because the name was found to end inside the body. Fewer than two bytes cannot
    // hold a length and any text, so the item stays without a description.
    if (body.size - textAt < 2) {
        return;
    }
    const size_t textLength = body.u8(textAt);
    if (!body.covers(textAt + 1, textLength)) {
        return;
    }
    item.m_bDescriptionLen = static_cast<uint8_t>(
        copyText(item.m_acDescription, body.sub(textAt + 1, textLength), EPG_NAME_MAX));
}

// Descriptors of one language are joined into one text, in arrival order;
// the text keeps the table selector of its first descriptor only.
// An item list that runs past the body ends the descriptor's parse.
void readExtendedEvent(EPG_EventNode_t &node, ByteSpan body) {
    if (body.size < kExtendedEventHead) {
        return;
    }
    const uint8_t number = body.u8(0) >> 4;
    const Language language = languageAt(body, 1);
    const bool full = node.m_bExtendedEventCount >= EPG_MAX_EXTENDED_EVENTS;
    // When no slot is free, number 0 is refused even for a language already held, but a higher
    // number still continues a text begun earlier.
    if (full && number == 0) {
        return;
    }
    EPG_ExtendedEvent_t *item =
        findLanguage(node.m_astExtendedEvents, node.m_bExtendedEventCount, language);
    if (item == nullptr && full) {
        return;
    }
    if (!body.covers(kExtendedEventHead, 1)) {
        return;
    }
    const size_t textAt = kExtendedEventHead + 1 + body.u8(kExtendedEventHead);
    // Asks for the length byte and one byte after it, so a descriptor that ends on its text length
    // adds nothing.
    if (!body.covers(textAt, 2)) {
        return;
    }
    const size_t textLength = body.u8(textAt);
    if (!body.covers(textAt + 1, textLength)) {
        return;
    }
    const ByteSpan text = body.sub(textAt + 1, textLength);
    if (item != nullptr) {
        // The selector is removed only when appending; the first text is stored with its own,
        // which is what later ones are compared with.
        const ByteSpan rest = withoutRepeatedSelector(text, item->m_acText, item->m_wTextLen);
        item->m_wTextLen += static_cast<uint16_t>(copyText(
            item->m_acText + item->m_wTextLen, rest, EPG_EXTENDED_TEXT_MAX - item->m_wTextLen));
        return;
    }
    // Without text no item is opened, so the slot stays free for another language.
    if (textLength == 0) {
        return;
    }
    item = &node.m_astExtendedEvents[node.m_bExtendedEventCount++];
    *item = EPG_ExtendedEvent_t{};
    std::memcpy(item->m_acLanguage, language.code, EPG_LANGUAGE_BYTES);
    item->m_wTextLen = static_cast<uint16_t>(copyText(item->m_acText, text, EPG_EXTENDED_TEXT_MAX));
}

// A later content descriptor replaces the items of an earlier one.
void readContent(EPG_EventNode_t &node, ByteSpan body) {
    // Reset before the walk, so that even a descriptor without entries clears the earlier genres.
    node.m_bContentCount = 0;
    mpegts::forEachItem(body, kContentEntryBytes, [&](ByteSpan entry) {
        if (node.m_bContentCount < EPG_MAX_CONTENTS) {
            node.m_astContents[node.m_bContentCount++] = EPG_Content_t{entry.u8(0), entry.u8(1)};
        }
    });
}

// Descriptors are handled in loop order, and the result depends on it: it decides which short
// event of a language is kept, how the extended texts are joined and which content descriptor
// remains.
void readEventDescriptors(EPG_EventNode_t &node, ByteSpan loop) {
    mpegts::forEachDescriptor(loop, [&](uint8_t tag, ByteSpan body) {
        switch (tag) {
        case mpegts::kShortEventDescriptor:
            readShortEvent(node, body);
            break;
        case mpegts::kExtendedEventDescriptor:
            readExtendedEvent(node, body);
            break;
        case mpegts::kContentDescriptor:
            readContent(node, body);
            break;
        default:
            break;
        }
    });
}

EitEvent readEventHead(ByteSpan head, int32_t offsetSeconds) {
    EitEvent event;
    event.eventId = head.u16(0);
    event.startTime =
        static_cast<uint32_t>(EPG_MjdUtcToSeconds(head.data + kStartAt, 5) + offsetSeconds);
    event.duration = EPG_BcdDurationToSeconds(head.data + kDurationAt, 3);
    // One byte holds the status in its top three bits and the free CA flag below them: 0x90 gives
    // status 4 and flag 1. Its low four bits belong to the loop length that decodeEitEvents reads.
    event.runningStatus = head.u8(kStatusAt) >> 5;
    event.freeCaMode = head.u8(kStatusAt) >> 4 & 0x01;
    return event;
}

} // namespace

SectionTake readEitSection(const uint8_t *section, uint32_t length, EitSection *out) {
    // Nothing is written to out in this case, whereas an Invalid result can leave the header
    // partly or wholly filled. Only Take sets the events span.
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
    // Bits 1 to 5 hold the version: 0xC7 >> 1 is 0x63, and masked with 0x1F it gives 3.
    header.m_bVersion = bytes.u8(5) >> 1 & 0x1F;
    header.m_wTsId = bytes.u16(8);
    header.m_wOnId = bytes.u16(10);
    if (sectionLength <= kShortestSectionLength) {
        return SectionTake::Invalid;
    }
    // The section length counts from byte 3 and includes the CRC. A length of 100 ends the events
    // at 99, giving 85 bytes from offset 14. Data shorter than the section claims ends the region
    // earlier. The checks above keep end at 15 or more, so the subtraction below cannot wrap.
    const size_t end = std::min<size_t>(length, sectionLength + kSectionHeadBytes - kCrcBytes);
    out->events = bytes.sub(kEventsAt, end - kEventsAt);
    return SectionTake::Take;
}

std::vector<EitEvent> decodeEitEvents(ByteSpan events, int32_t offsetSeconds) {
    std::vector<EitEvent> decoded;
    size_t offset = 0;
    while (events.covers(offset, kEventHeadBytes)) {
        const ByteSpan head = events.sub(offset, kEventHeadBytes);
        // The reference is used only within this pass, since a later emplace_back may move the
        // elements.
        EitEvent &event = decoded.emplace_back(readEventHead(head, offsetSeconds));
        const size_t loopLength = head.length12(kStatusAt);
        // With the loop past the region there is no next event to step to, but the fixed fields
        // already read are kept.
        if (!events.covers(offset + kEventHeadBytes, loopLength)) {
            break;
        }
        event.descriptors = events.sub(offset + kEventHeadBytes, loopLength);
        // An event with a 20-byte loop moves the offset by 32. Fewer than 12 bytes left over end
        // the walk.
        offset += kEventHeadBytes + loopLength;
    }
    return decoded;
}

void fillEventNode(const EPG_EitHeader_t &header, const EitEvent &event, EPG_EventNode_t &node) {
    // The descriptor readers append at the node's counts, so without this the items of a former
    // event would remain.
    node = EPG_EventNode_t{};
    node.m_wServiceId = header.m_wServiceId;
    node.m_wTsId = header.m_wTsId;
    node.m_wOnId = header.m_wOnId;
    node.m_bVersion = header.m_bVersion;
    node.m_wEventId = event.eventId;
    node.m_dwStartTime = event.startTime;
    node.m_dwDuration = event.duration;
    node.m_bRunningStatus = event.runningStatus;
    node.m_bFreeCaMode = event.freeCaMode;
    readEventDescriptors(node, event.descriptors);
}

} // namespace tavello::epg
