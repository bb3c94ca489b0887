// The guide's EIT decoding on its own, before anything is stored: sections
// made by the stream builders decode into the header, events and items they
// were built from, cut ones as far as they hold, and the schedule of a real
// capture into what a small walker of our own reads from it. Each section
// lies in a buffer of its exact size, so a read past its end is caught by
// the address sanitizer.
#include "eit_walker.h"
#include "epg_eit_decode.h"
#include "si/epg_ingest.h"
#include "streamkit/eit_builder.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tavello::test {
namespace {

using namespace tavello::streamkit;
using epg::decodeEitEvents;
using epg::EitSection;
using epg::fillEventNode;
using epg::readEitSection;
using epg::SectionTake;

constexpr EitService kService{0x4101, 8465, 8395};
constexpr int64_t kStart = 1648879200; // 2022-04-02 06:00 UTC
constexpr int32_t kOffset = 7200;

std::string textOf(const char *text, size_t length) {
    return std::string(text, length);
}

std::string languageOf(const char (&code)[EPG_LANGUAGE_BYTES]) {
    return std::string(code, EPG_LANGUAGE_BYTES);
}

// A section copied into a heap block of exactly its size, with its events
// decoded and filled into nodes.
class EitDecode : public ::testing::Test {
protected:
    SectionTake read(const Bytes &bytes) {
        section_ = std::make_unique<uint8_t[]>(bytes.size());
        std::memcpy(section_.get(), bytes.data(), bytes.size());
        return readEitSection(section_.get(), static_cast<uint32_t>(bytes.size()), &eit_);
    }

    // The nodes of every event of the section read last.
    const std::vector<std::unique_ptr<EPG_EventNode_t>> &nodes() {
        nodes_.clear();
        for (const epg::EitEvent &event : decodeEitEvents(eit_.events, kOffset)) {
            nodes_.push_back(std::make_unique<EPG_EventNode_t>());
            fillEventNode(eit_.header, event, *nodes_.back());
        }
        return nodes_;
    }

    EitSection eit_;

private:
    std::unique_ptr<uint8_t[]> section_;
    std::vector<std::unique_ptr<EPG_EventNode_t>> nodes_;
};

TEST_F(EitDecode, ASectionGivesItsHeaderEventsAndTheItemsTheGuideKeeps) {
    const Bytes descriptors =
        Cat({ShortEventDescriptor("DEU", "Nachrichten", "Der Tag"),
             ShortEventDescriptor("eng", "News", ""),
             ShortEventDescriptor("deu", "Zweiter Name", "ignoriert"), // language already there
             ExtendedEventDescriptor(0, 1, "deu", "Erster Teil, "),
             ExtendedEventDescriptor(1, 1, "deu", "zweiter Teil"),
             ContentDescriptor({{0x10, 0x00}}), ContentDescriptor({{0x21, 0x05}, {0x40, 0x00}}),
             Descriptor(0x50, Bytes(6, 0x11))}); // a component: no item
    const Bytes section = EitSectionOf(
        0x50, kService, 7,
        {{0x0101, kStart, 1800, descriptors, 4}, {0x0102, kStart + 1800, 3599, {}, 1}});
    ASSERT_EQ(read(section), SectionTake::Take);
    EXPECT_EQ(eit_.header.m_bTableId, 0x50);
    EXPECT_EQ(eit_.header.m_dwSectionType, static_cast<uint32_t>(EPG_SECTION_SCHEDULE_ACTUAL));
    EXPECT_EQ(eit_.header.m_wServiceId, kService.serviceId);
    EXPECT_EQ(eit_.header.m_wTsId, kService.tsId);
    EXPECT_EQ(eit_.header.m_wOnId, kService.onId);
    EXPECT_EQ(eit_.header.m_bVersion, 7);

    const auto &events = nodes();
    ASSERT_EQ(events.size(), 2u);
    const EPG_EventNode_t &first = *events[0];
    EXPECT_EQ(first.m_wServiceId, kService.serviceId);
    EXPECT_EQ(first.m_wTsId, kService.tsId);
    EXPECT_EQ(first.m_wOnId, kService.onId);
    EXPECT_EQ(first.m_bVersion, 7);
    EXPECT_EQ(first.m_wEventId, 0x0101);
    EXPECT_EQ(first.m_dwStartTime, static_cast<uint32_t>(kStart + kOffset));
    EXPECT_EQ(first.m_dwDuration, 1800u);
    EXPECT_EQ(first.m_bRunningStatus, 4);
    EXPECT_EQ(first.m_pstNext, nullptr);
    ASSERT_EQ(first.m_bShortEventCount, 2);
    EXPECT_EQ(languageOf(first.m_astShortEvents[0].m_acLanguage), "deu");
    EXPECT_EQ(
        textOf(first.m_astShortEvents[0].m_acEventName, first.m_astShortEvents[0].m_bEventNameLen),
        "Nachrichten");
    EXPECT_EQ(textOf(first.m_astShortEvents[0].m_acDescription,
                     first.m_astShortEvents[0].m_bDescriptionLen),
              "Der Tag");
    EXPECT_EQ(languageOf(first.m_astShortEvents[1].m_acLanguage), "eng");
    EXPECT_EQ(first.m_astShortEvents[1].m_bDescriptionLen, 0);
    ASSERT_EQ(first.m_bExtendedEventCount, 1);
    EXPECT_EQ(
        textOf(first.m_astExtendedEvents[0].m_acText, first.m_astExtendedEvents[0].m_wTextLen),
        "Erster Teil, zweiter Teil");
    // The later content descriptor replaces the earlier one.
    ASSERT_EQ(first.m_bContentCount, 2);
    EXPECT_EQ(first.m_astContents[0].m_bContentNibbles, 0x21);
    EXPECT_EQ(first.m_astContents[0].m_bUserNibbles, 0x05);
    EXPECT_EQ(first.m_astContents[1].m_bContentNibbles, 0x40);
    EXPECT_EQ(first.m_bComponentCount, 0);

    const EPG_EventNode_t &second = *events[1];
    EXPECT_EQ(second.m_wEventId, 0x0102);
    EXPECT_EQ(second.m_dwStartTime, static_cast<uint32_t>(kStart + 1800 + kOffset));
    EXPECT_EQ(second.m_dwDuration, 3599u);
    EXPECT_EQ(second.m_bRunningStatus, 1);
    EXPECT_EQ(second.m_bShortEventCount + second.m_bExtendedEventCount + second.m_bContentCount, 0);
}

TEST_F(EitDecode, TableIdsGiveTheirSectionTypes) {
    const std::pair<uint8_t, uint32_t> cases[] = {
        {0x4E, EPG_SECTION_PF_ACTUAL},       {0x4F, EPG_SECTION_PF_OTHER},
        {0x5F, EPG_SECTION_SCHEDULE_ACTUAL}, {0x60, EPG_SECTION_SCHEDULE_OTHER},
        {0x6F, EPG_SECTION_SCHEDULE_OTHER},
    };
    for (const auto &[tableId, type] : cases) {
        ASSERT_EQ(read(EitSectionOf(tableId, kService, 1, {{1, kStart, 60, {}, 4}})),
                  SectionTake::Take)
            << int(tableId);
        EXPECT_EQ(eit_.header.m_dwSectionType, type) << int(tableId);
        EXPECT_EQ(nodes().size(), 1u) << int(tableId);
    }
}

TEST_F(EitDecode, ShortEmptyOrForeignSectionsAreNotTaken) {
    const Bytes good = EitSectionOf(0x4E, kService, 1, {{1, kStart, 60, {}, 4}});
    EXPECT_EQ(read(Bytes(good.begin(), good.begin() + 17)), SectionTake::TooShort);
    EXPECT_EQ(read(EitSectionOf(0x50, kService, 1, {})), SectionTake::Invalid);
    Bytes foreign = good;
    foreign[0] = 0x42;
    EXPECT_EQ(read(foreign), SectionTake::Invalid);
    Bytes tooShortLength = good;
    tooShortLength[1] &= 0xF0;
    tooShortLength[2] = 15;
    EXPECT_EQ(read(tooShortLength), SectionTake::Invalid);
}

// Where the data ends before the section length says, or a loop runs past
// the events, the events before it are kept; the one whose loop does not
// fit is the last and comes without items.
TEST_F(EitDecode, AnEventWhoseLoopPassesTheSectionIsTheLastAndHasNoItems) {
    const Bytes named = ShortEventDescriptor("deu", "Eins", "");
    Bytes section = EitSectionOf(0x4E, kService, 1,
                                 {{1, kStart, 60, named, 4}, {2, kStart + 60, 60, named, 4}});
    // The second event's loop length grows by 0x100: past the section.
    const size_t secondLoopAt = 14 + 12 + named.size() + 10;
    section[secondLoopAt] = static_cast<uint8_t>(section[secondLoopAt] + 1);
    ASSERT_EQ(read(section), SectionTake::Take);
    const auto &events = nodes();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->m_bShortEventCount, 1);
    EXPECT_EQ(events[1]->m_wEventId, 2);
    EXPECT_EQ(events[1]->m_bShortEventCount, 0);

    // Cut inside the second event's head: only the first is decoded.
    const Bytes whole = EitSectionOf(0x4E, kService, 1,
                                     {{1, kStart, 60, named, 4}, {2, kStart + 60, 60, named, 4}});
    ASSERT_EQ(read(Bytes(whole.begin(), whole.begin() + 14 + 12 + named.size() + 6)),
              SectionTake::Take);
    ASSERT_EQ(nodes().size(), 1u);
}

TEST_F(EitDecode, ItemsThatRunPastTheirDescriptorAreNotTaken) {
    // Short event: a name length past the body, then a text length past it.
    Bytes nameCut = ShortEventDescriptor("deu", "Name", "");
    nameCut[5] = 40;
    Bytes textCut = ShortEventDescriptor("eng", "Name", "Text");
    textCut[2 + 3 + 1 + 4] = 40;
    // Extended event: a text length past the body.
    Bytes extendedCut = ExtendedEventDescriptor(0, 0, "deu", "Text");
    extendedCut[2 + 4 + 1] = 40;
    ASSERT_EQ(read(EitSectionOf(0x4E, kService, 1,
                                {{1, kStart, 60, Cat({nameCut, textCut, extendedCut}), 4}})),
              SectionTake::Take);
    const auto &events = nodes();
    ASSERT_EQ(events.size(), 1u);
    const EPG_EventNode_t &event = *events[0];
    ASSERT_EQ(event.m_bShortEventCount, 1);
    EXPECT_EQ(languageOf(event.m_astShortEvents[0].m_acLanguage), "eng");
    EXPECT_EQ(
        textOf(event.m_astShortEvents[0].m_acEventName, event.m_astShortEvents[0].m_bEventNameLen),
        "Name");
    EXPECT_EQ(event.m_astShortEvents[0].m_bDescriptionLen, 0);
    EXPECT_EQ(event.m_bExtendedEventCount, 0);
}

TEST_F(EitDecode, JoinedExtendedTextsKeepOnlyTheFirstTableSelector) {
    struct Case {
        std::vector<std::string> parts;
        std::string joined;
    };
    const Case cases[] = {
        {{"\x05"
          "Erster ",
          "\x05"
          "zweiter ",
          "\x05"
          "dritter"},
         "\x05"
         "Erster zweiter dritter"},
        {{std::string("\x10\x00\x02", 3) + "Eins ", std::string("\x10\x00\x02", 3) + "zwei"},
         std::string("\x10\x00\x02", 3) + "Eins zwei"},
        // A following part in another table keeps its selector.
        {{"\x05"
          "Eins ",
          "\x15"
          "zwei"},
         "\x05"
         "Eins \x15"
         "zwei"},
        {{"Eins ", "zwei"}, "Eins zwei"},
    };
    for (const Case &c : cases) {
        Bytes descriptors;
        const auto last = static_cast<uint8_t>(c.parts.size() - 1);
        for (uint8_t i = 0; i <= last; ++i) {
            Bytes one = ExtendedEventDescriptor(i, last, "deu", c.parts[i]);
            descriptors.insert(descriptors.end(), one.begin(), one.end());
        }
        ASSERT_EQ(read(EitSectionOf(0x4E, kService, 1, {{1, kStart, 60, descriptors, 4}})),
                  SectionTake::Take);
        const auto &events = nodes();
        ASSERT_EQ(events.size(), 1u);
        const EPG_EventNode_t &event = *events[0];
        ASSERT_EQ(event.m_bExtendedEventCount, 1);
        EXPECT_EQ(
            textOf(event.m_astExtendedEvents[0].m_acText, event.m_astExtendedEvents[0].m_wTextLen),
            c.joined);
    }
}

TEST_F(EitDecode, TheScheduleOfARealCaptureDecodesToWhatTheWalkerReads) {
    const std::string path = std::string(TAVELLO_TESTDATA) +
                             "/streams/dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "needs the captures of TAVELLO_TESTDATA";
    }
    const std::vector<Bytes> sections = SectionsOfPid(ReadTsFile(path), 0x12);
    const auto walked = ScheduleEventsOf(sections, kOffset);
    ASSERT_FALSE(walked.empty());
    std::map<uint16_t, std::map<int64_t, WalkedEvent>> decoded;
    for (const Bytes &bytes : sections) {
        if (bytes.size() < 18 || bytes[0] < 0x50 || bytes[0] > 0x6F) {
            continue;
        }
        if (read(bytes) != SectionTake::Take) {
            EXPECT_LE((bytes[1] & 0x0F) << 8 | bytes[2], 15); // a schedule section without events
            continue;
        }
        for (const auto &node : nodes()) {
            WalkedEvent event{node->m_dwStartTime, node->m_dwDuration, {}};
            for (uint8_t i = 0; i < node->m_bShortEventCount; ++i) {
                const EPG_ShortEvent_t &item = node->m_astShortEvents[i];
                event.names.emplace_back(languageOf(item.m_acLanguage),
                                         textOf(item.m_acEventName, item.m_bEventNameLen));
            }
            decoded[node->m_wServiceId].emplace(event.start, event);
        }
    }
    ASSERT_EQ(decoded.size(), walked.size());
    size_t compared = 0;
    for (const auto &[serviceId, events] : walked) {
        ASSERT_EQ(decoded[serviceId].size(), events.size()) << serviceId;
        for (const auto &[start, event] : events) {
            const WalkedEvent &mine = decoded[serviceId][start];
            EXPECT_EQ(mine.duration, event.duration) << serviceId << " " << start;
            // The walker keeps the broadcast's language codes and every
            // short event; the guide one per language, in lower case.
            ASSERT_FALSE(event.names.empty()) << serviceId << " " << start;
            ASSERT_FALSE(mine.names.empty()) << serviceId << " " << start;
            std::string language = event.names[0].first;
            for (char &c : language) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            EXPECT_EQ(mine.names[0].first, language) << serviceId << " " << start;
            EXPECT_EQ(mine.names[0].second, event.names[0].second) << serviceId << " " << start;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100u);
}

} // namespace
} // namespace tavello::test
