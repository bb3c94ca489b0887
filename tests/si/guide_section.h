// Builds the records of one EIT section (header, event chain and items) the
// way the guide's ingestion hands them to the writer.
#ifndef TAVELLO_TESTS_SI_GUIDE_SECTION_H
#define TAVELLO_TESTS_SI_GUIDE_SECTION_H

#include "si/epg_event_records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tavello::test {

// Owns the events, while the header and the chain hold plain pointers to them. Each node has its
// own allocation, so references from addEvent stay valid when the vector grows, but nothing taken
// from here may outlive the section.
class GuideSection {
public:
    GuideSection(uint16_t serviceId, uint16_t tsId = 8465, uint16_t onId = 8395,
                 uint8_t version = 3) {
        header_.m_bTableId = 0x50;
        header_.m_dwSectionType = 3;
        header_.m_wServiceId = serviceId;
        header_.m_wTsId = tsId;
        header_.m_wOnId = onId;
        header_.m_bVersion = version;
    }

    // The new node starts zeroed, which gives empty item counts and a null next pointer. Ids and
    // version are copied from the header so that they agree.
    EPG_EventNode_t &addEvent(uint16_t eventId, uint32_t start, uint32_t duration) {
        nodes_.push_back(std::make_unique<EPG_EventNode_t>());
        EPG_EventNode_t &node = *nodes_.back();
        node.m_wServiceId = header_.m_wServiceId;
        node.m_wTsId = header_.m_wTsId;
        node.m_wOnId = header_.m_wOnId;
        node.m_wEventId = eventId;
        node.m_dwStartTime = start;
        node.m_dwDuration = duration;
        node.m_bVersion = header_.m_bVersion;
        node.m_bRunningStatus = 1;
        // Links the previous node to the new one, keeping the chain in the order of the calls.
        if (nodes_.size() > 1) {
            nodes_[nodes_.size() - 2]->m_pstNext = &node;
        }
        header_.m_pstEvents = nodes_.front().get();
        return node;
    }

    // The count doubles as the index of the next free slot, so callers must stay within the array.
    // The language needs at least EPG_LANGUAGE_BYTES bytes, and longer texts are cut, with the
    // length stored after the cut.
    static void addShortEvent(EPG_EventNode_t &node, const char *language, const std::string &name,
                              const std::string &description) {
        EPG_ShortEvent_t &item = node.m_astShortEvents[node.m_bShortEventCount++];
        std::memcpy(item.m_acLanguage, language, EPG_LANGUAGE_BYTES);
        item.m_bEventNameLen = static_cast<uint8_t>(copy(item.m_acEventName, name, EPG_NAME_MAX));
        item.m_bDescriptionLen =
            static_cast<uint8_t>(copy(item.m_acDescription, description, EPG_NAME_MAX));
    }

    static void addExtendedEvent(EPG_EventNode_t &node, const char *language,
                                 const std::string &text) {
        EPG_ExtendedEvent_t &item = node.m_astExtendedEvents[node.m_bExtendedEventCount++];
        std::memcpy(item.m_acLanguage, language, EPG_LANGUAGE_BYTES);
        item.m_wTextLen = static_cast<uint16_t>(copy(item.m_acText, text, EPG_EXTENDED_TEXT_MAX));
    }

    // Each byte packs two nibbles, as in 0x43 for 4 and 3.
    static void addContent(EPG_EventNode_t &node, uint8_t nibbles, uint8_t userNibbles) {
        node.m_astContents[node.m_bContentCount++] = EPG_Content_t{nibbles, userNibbles};
    }

    EPG_EitHeader_t *header() { return &header_; }

private:
    // Writes a terminating zero after the text, so out needs room for limit + 1 bytes.
    static size_t copy(char *out, const std::string &text, size_t limit) {
        const size_t length = std::min(text.size(), limit);
        std::memcpy(out, text.data(), length);
        out[length] = '\0';
        return length;
    }

    EPG_EitHeader_t header_{};
    std::vector<std::unique_ptr<EPG_EventNode_t>> nodes_;
};

} // namespace tavello::test

#endif
