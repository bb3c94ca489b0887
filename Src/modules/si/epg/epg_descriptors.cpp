/*
 * Turns the descriptor loop of one event into the items of its EPG_EventNode_t.
 * readEventDescriptors sends each body to the reader for its tag, and the readers share no state
 * but the node, whose item counts say where the next item goes. They therefore need a node whose
 * counts are valid, zero for a new event. Repeats are treated differently: the first short event
 * of a language wins, extended texts of a language are joined, and the last content descriptor
 * wins.
 */
#include "epg_descriptors.h"

#include "mpegts/descriptors.h"

#include <algorithm>
#include <cstring>

namespace tavello::epg {

namespace {

using mpegts::ByteSpan;

constexpr size_t kShortEventHead = 4;    // language, event_name_length
constexpr size_t kExtendedEventHead = 4; // numbers, language
constexpr size_t kContentEntryBytes = 2;

// The code has no terminating null, so it is compared and copied by its fixed length.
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
        // Only A to Z are lowered, so "ENG" and "eng" count as one language; other bytes are kept.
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

template <typename Item> Item *findLanguage(Item *items, uint8_t count, const Language &language) {
    for (uint8_t i = 0; i < count; ++i) {
        if (language.matches(items[i].m_acLanguage)) {
            return &items[i];
        }
    }
    return nullptr;
}

} // namespace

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

// A name without the text length byte after it is not taken: the item then
// has no name rather than a name length without its bytes.
void readShortEvent(EPG_EventNode_t &node, ByteSpan body) {
    if (body.size < kShortEventHead) {
        return;
    }
    const Language language = languageAt(body, 0);
    // A full array or a language already present drops the descriptor, so an earlier name is not
    // overwritten.
    if (node.m_bShortEventCount >= EPG_MAX_SHORT_EVENTS ||
        findLanguage(node.m_astShortEvents, node.m_bShortEventCount, language) != nullptr) {
        return;
    }
    const size_t nameLength = body.u8(3);
    if (nameLength == 0 || !body.covers(kShortEventHead, nameLength)) {
        return;
    }
    // The item is counted from here on, so a description that fails the checks below still leaves
    // the language and any name in place.
    EPG_ShortEvent_t &item = node.m_astShortEvents[node.m_bShortEventCount++];
    item = EPG_ShortEvent_t{};
    std::memcpy(item.m_acLanguage, language.code, EPG_LANGUAGE_BYTES);
    const size_t textAt = kShortEventHead + nameLength;
    if (body.size > textAt) {
        item.m_bEventNameLen = static_cast<uint8_t>(
            copyText(item.m_acEventName, body.sub(kShortEventHead, nameLength), EPG_NAME_MAX));
    }
    // The subtraction cannot wrap, since the name was found to fit. A description needs its length
    // byte and at least one text byte: with a 5-byte name textAt is 9, and a body of 10 bytes ends
    // here with the name kept.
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

// Descriptors of one language are joined into one text, in arrival order.
// An item list that runs past the body ends the descriptor's parse.
void readExtendedEvent(EPG_EventNode_t &node, ByteSpan body) {
    if (body.size < kExtendedEventHead) {
        return;
    }
    // The high four bits hold the descriptor number: 0x12 gives 1.
    const uint8_t number = body.u8(0) >> 4;
    const Language language = languageAt(body, 1);
    const bool full = node.m_bExtendedEventCount >= EPG_MAX_EXTENDED_EVENTS;
    // With all slots taken, a descriptor numbered 0 is dropped even for a language already held,
    // while higher numbers may still extend that language's text.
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
    // Steps over the item list, whose entries are not kept: an item list of 6 bytes puts the text
    // length byte at 4 + 1 + 6 = 11.
    const size_t textAt = kExtendedEventHead + 1 + body.u8(kExtendedEventHead);
    if (!body.covers(textAt, 2)) {
        return;
    }
    const size_t textLength = body.u8(textAt);
    if (!body.covers(textAt + 1, textLength)) {
        return;
    }
    const ByteSpan text = body.sub(textAt + 1, textLength);
    if (item != nullptr) {
        // The limit is the room left, so the joined text stops at EPG_EXTENDED_TEXT_MAX and later
        // bytes are cut off.
        item->m_wTextLen += static_cast<uint16_t>(copyText(
            item->m_acText + item->m_wTextLen, text, EPG_EXTENDED_TEXT_MAX - item->m_wTextLen));
        return;
    }
    // An empty text must not use up a language slot.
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
    node.m_bContentCount = 0;
    mpegts::forEachItem(body, kContentEntryBytes, [&](ByteSpan entry) {
        if (node.m_bContentCount < EPG_MAX_CONTENTS) {
            node.m_astContents[node.m_bContentCount++] = EPG_Content_t{entry.u8(0), entry.u8(1)};
        }
    });
}

} // namespace tavello::epg
