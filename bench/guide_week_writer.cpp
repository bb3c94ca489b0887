/*
 * Makes synthetic guide data and stores it through the guide's own save functions, so that
 * benchmarks read what the real write path leaves behind. Both writers fill event nodes with the
 * same helper, chain them into a linked list and hand them over under a section header. The week
 * goes out section by section and ends with the service's own row; the present and following
 * events form one section of two. A section that is refused ends the run with an exception,
 * leaving the earlier ones written.
 */
#include "guide_week_writer.h"

#include "bench_rounds.h"

#include "epg_save_table.h"
#include "epg_service_row.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavello::bench {
namespace {

constexpr int kEventsPerSection = 8;

// Appends the filler until the text is long enough, then cuts it: "Film 24" grows from 7 to 31
// characters and is cut to 30.
std::string filled(const std::string &start, size_t length) {
    std::string text = start;
    while (text.size() < length) {
        text += " lorem ipsum";
    }
    return text.substr(0, length);
}

// Clears the node first: the week's writer uses its nodes again for each section, and the counts
// raised below must start from 0. The lengths must fit their fields: 30 and 200 fit a byte, the
// text's 600 needs 16 bits.
void fillEvent(EPG_EventNode_t &node, uint16_t serviceId, const GuideWeek &week, int index,
               uint32_t start) {
    node = EPG_EventNode_t{};
    node.m_wServiceId = serviceId;
    node.m_wTsId = week.tsId;
    node.m_wOnId = week.onId;
    node.m_wEventId = static_cast<uint16_t>(index);
    node.m_dwStartTime = start;
    node.m_dwDuration = week.eventSeconds;
    node.m_bVersion = 1;
    EPG_ShortEvent_t &item = node.m_astShortEvents[node.m_bShortEventCount++];
    std::memcpy(item.m_acLanguage, "deu", 3);
    const std::string name = filled("Film " + std::to_string(index), 30);
    const std::string description = filled("Beschreibung", 200);
    item.m_bEventNameLen = static_cast<uint8_t>(name.size());
    std::memcpy(item.m_acEventName, name.data(), name.size());
    item.m_bDescriptionLen = static_cast<uint8_t>(description.size());
    std::memcpy(item.m_acDescription, description.data(), description.size());
    EPG_ExtendedEvent_t &extended = node.m_astExtendedEvents[node.m_bExtendedEventCount++];
    std::memcpy(extended.m_acLanguage, "deu", 3);
    const std::string text = filled("Handlung", 600);
    extended.m_wTextLen = static_cast<uint16_t>(text.size());
    std::memcpy(extended.m_acText, text.data(), text.size());
    // The high nibble runs from 1 to 10 and the low one from 0 to 3; index 23 gives 0x40 + 3 =
    // 0x43.
    node.m_astContents[node.m_bContentCount++] =
        EPG_Content_t{static_cast<uint8_t>(0x10 * (1 + index % 10) + index % 4), 0};
}

} // namespace

int wideGuideServices() {
    return SmokeRun() ? 20 : 100;
}

void writeGuideWeek(uint16_t serviceId, int64_t midnight, const GuideWeek &week) {
    std::vector<EPG_EventNode_t> nodes(kEventsPerSection);
    const int events = week.days * week.eventsPerDay;
    // 336 events make 42 sections. Sections are always filled whole, so the week's event count
    // should be a multiple of 8.
    for (int first = 0; first < events; first += kEventsPerSection) {
        for (int k = 0; k < kEventsPerSection; ++k) {
            const int index = first + k;
            fillEvent(nodes[k], serviceId, week, index,
                      static_cast<uint32_t>(midnight + int64_t{index} * week.eventSeconds));
            // Linked after fillEvent, which clears the pointer; the last node's null ends the
            // list.
            nodes[k].m_pstNext = k + 1 < kEventsPerSection ? &nodes[k + 1] : nullptr;
        }
        EPG_EitHeader_t header{0x50, 3, serviceId, week.tsId, week.onId, 1, nodes.data()};
        if (EPG_SaveEitScheduleEvents(&header) != 0) {
            throw std::runtime_error("guide write failed");
        }
    }
    dvb_service_t service{};
    // The same ids as in the events, so that the service row and its events belong together.
    service.m_stService = ServiceKey{week.onId, week.tsId, serviceId, 3, 0, 0};
    const std::string name = "Programm " + std::to_string(serviceId);
    service.m_bSerNameLen = static_cast<uint8_t>(name.size());
    std::memcpy(service.m_pbServiceName, name.data(), name.size());
    EPG_UpdateSdtServiceInfo(&service, 1);
}

void writePresentFollowing(uint16_t serviceId, int64_t now, const GuideWeek &week) {
    EPG_EventNode_t nodes[2];
    for (int k = 0; k < 2; ++k) {
        // With 1800 s events the first starts at now - 900 and the second at now + 900, where the
        // first ends.
        fillEvent(
            nodes[k], serviceId, week, k,
            static_cast<uint32_t>(now - week.eventSeconds / 2 + k * int64_t{week.eventSeconds}));
    }
    nodes[0].m_pstNext = &nodes[1];
    EPG_EitHeader_t header{0x4E, 1, serviceId, week.tsId, week.onId, 1, nodes};
    if (EPG_SaveEitPfEvents(&header) != 0) {
        throw std::runtime_error("guide write failed");
    }
}

} // namespace tavello::bench
