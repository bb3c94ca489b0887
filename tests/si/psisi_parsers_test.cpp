// The table parsers on generated sections, called as the task "psisi" calls
// them. Each section lies in a buffer of its exact size, so a read past its
// end is caught by the address sanitizer.
#include "ciresource/dt_clock.h"
#include "psisi_fixture.h"
#include "si/si_monitor.h"

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace tavello::test {
namespace {

// The section in a heap block of exactly its size.
struct ExactSection {
    explicit ExactSection(const Bytes &bytes)
        : data(std::make_unique<uint8_t[]>(bytes.size())), size(bytes.size()) {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    std::unique_ptr<uint8_t[]> data;
    size_t size;
};

using Parser = int (*)(int32_t, const uint8_t *, uint32_t);

// Calls the parsers directly, without the demultiplexer. A table must have been started before its
// parser runs, because the handle passed to the parser is looked up from the PID and table id.
class Parsers : public PsisiTest {
protected:
    static void parse(Parser parser, int32_t handle, const Bytes &bytes) {
        // The block is freed as soon as the parser returns, so a parser that kept a pointer into
        // the section would be caught at its next use. The result 0 is expected for dropped
        // sections as well.
        const ExactSection section(bytes);
        ASSERT_EQ(parser(handle, section.data.get(), static_cast<uint32_t>(section.size)), 0);
    }
    void parseSdt(const Bytes &section) {
        // The filter is started only when the table is not open yet. Further sections in the same
        // test therefore meet the state that the earlier ones left behind.
        if (!psisi::snapshotTable(0x11, 0x42, &table_)) {
            ASSERT_EQ(PSISI_StartSdtFilter(0), 0);
        }
        parse(ProcessSdtTable, handleOf(0x11, 0x42), section);
    }
    void parseNit(const Bytes &section) {
        if (!psisi::snapshotTable(0x10, 0x40, &table_)) {
            ASSERT_EQ(PSISI_StartNitFilter(0, 0x40), 0);
        }
        parse(ProcessNitTable, handleOf(0x10, 0x40), section);
    }
    void parsePmt(uint16_t pid, const Bytes &section) {
        // PMTs share the table id 2 but each PID has its own table, so one test can have several
        // open.
        if (!psisi::snapshotTable(pid, 2, &table_)) {
            ASSERT_EQ(PSISI_StartPmtFilter(pid, 0), 0);
        }
        parse(ProcessPmtTable, handleOf(pid, 2), section);
    }
    // A service that is not found fails the check and comes back as a zeroed record, which lets
    // the remaining checks of the test run.
    static dvb_service_t service(uint16_t serviceId, enSerListType list = SER_LIST_ORIGINAL) {
        dvb_service_t out{};
        EXPECT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(serviceId, kTestOrgNetId, &out, list),
                  0)
            << "service " << serviceId;
        return out;
    }
    static Bytes nameOf(const dvb_service_t &record) {
        return Bytes(record.m_pbServiceName, record.m_pbServiceName + record.m_bSerNameLen);
    }
    // A service known from the PAT alone, on the test tuning.
    static void addPatService(uint16_t serviceId, enSerListType list = SER_LIST_ORIGINAL) {
        dvb_service_t record{};
        // The key names the network, stream, tuner type and frequency that a service parsed from
        // an SDT gets in these tests, so later tables meet this same record. The rest stays zero:
        // no name, no class, not valid.
        record.m_stService =
            ServiceKey{kTestOrgNetId, kTestTsId, serviceId, TUNER_TYPE_DVBT2, 0, kTestFrequency};
        ASSERT_EQ(CHANNEL_UpdateServiceInfoToList(&record, list), 0);
    }
    // Each post under command 10 carries one tuning entry as raw bytes. They are copied out with
    // memcpy, as the byte buffer promises no alignment for the struct.
    static std::vector<TunerBaseParam> tuningEntries() {
        std::vector<TunerBaseParam> entries;
        for (const Post &post : postsTo(Neighbour::Search, 10)) {
            TunerBaseParam entry{};
            EXPECT_EQ(post.data.size(), sizeof(entry));
            std::memcpy(&entry, post.data.data(), sizeof(entry));
            entries.push_back(entry);
        }
        return entries;
    }

    PSISI_TableInfo table_{};
};

TEST_F(Parsers, ServiceDescriptorPartsAreTakenOnlyWhereTheyLieInsideIt) {
    setContext(PSISI_STATUS_SEARCH);
    // Longer than the 128 bytes that a record keeps of a provider name, to show what happens to
    // the rest.
    const Bytes provider200(200, 'p');
    // Provider name ending the descriptor: no service-name length byte.
    const Bytes noNameLength = Descriptor(0x48, Cat({{0x19, 3}, Text("abc")}));
    // Service name reaching one byte past the descriptor.
    const Bytes namePastEnd = Descriptor(0x48, Cat({{0x19, 3}, Text("abc"), {5}, Text("name")}));
    const Bytes body = SdtBody(
        kTestOrgNetId, {SdtService(1, ServiceDescriptor(0x01, provider200, Text("Long"))),
                        SdtService(2, noNameLength), SdtService(3, namePastEnd),
                        SdtService(4, ServiceDescriptor(0x19, Text("p"), Text("TV Connect"))),
                        SdtService(5, ServiceDescriptor(0x0A, {}, Text("Radio")))});
    parseSdt(SdtSection(kTestTsId, body));

    const dvb_service_t longProvider = service(1);
    // The provider name is cut to 128 bytes, yet the service name behind it is still found: the
    // parser steps over the 200 bytes sent, not over the 128 it stored.
    EXPECT_EQ(longProvider.m_bPrvdNameLen, 128);
    EXPECT_EQ(Bytes(longProvider.m_pbProNetName, longProvider.m_pbProNetName + 128),
              Bytes(128, 'p'));
    EXPECT_EQ(nameOf(longProvider), Text("Long"));
    EXPECT_EQ(longProvider.m_bSerType, 1);
    // In both cases the provider name is complete and kept, the service name is left empty, and
    // type 0x19 still gives class 3. A name that overruns its descriptor is dropped, not
    // shortened.
    for (uint16_t id : {2, 3}) {
        const dvb_service_t cut = service(id);
        EXPECT_EQ(cut.m_bPrvdNameLen, 3);
        EXPECT_EQ(cut.m_bSerNameLen, 0) << id;
        EXPECT_EQ(cut.m_bSerType, 3);
    }
    // A service named "TV Connect" enters the list but is not marked valid, although its type is
    // the same as that of services 2 and 3.
    EXPECT_EQ(service(4).m_bIsVaild, 0);
    EXPECT_EQ(service(5).m_bIsVaild, 1);
    EXPECT_EQ(service(5).m_bSerType, 2);
    // Five services were sent; the one that is not valid is not counted.
    EXPECT_EQ(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL), 4);
}

TEST_F(Parsers, SdtServicesCarryKeyFlagsAndNamesByteForByte) {
    setContext(PSISI_STATUS_SEARCH);
    // The first two values, 2 and 1, must turn up in the records as the PLP id and the profile
    // type.
    PSISI_T2Para_t t2{2, 1, 1, 0};
    PSISI_SetCurT2Para(&t2);
    // The explicit length is needed because the name contains zero bytes; a string made from the
    // literal alone would end at the first of them.
    const Bytes cts = Text(std::string("\x14\x83\xEF\x89\x96\x00\x43\x00\x54\x00\x53", 11));
    const Bytes iso8859 = Text(std::string("\x05\x4D\xFC\x6E\x00\x63\x68\x65\x6E", 9));
    parseSdt(SdtSection(
        kTestTsId, SdtBody(kTestOrgNetId, {SdtService(1, ServiceDescriptor(0x1F, {}, cts)),
                                           SdtService(2, ServiceDescriptor(0x1F, {}, iso8859))})));
    EXPECT_EQ(nameOf(service(1)), cts);
    EXPECT_EQ(nameOf(service(2)), iso8859);
    const dvb_service_t record = service(2);
    EXPECT_EQ(record.m_stService.m_dwTsId, kTestTsId);
    EXPECT_EQ(record.m_stService.m_dwFrqn, kTestFrequency);
    EXPECT_EQ(record.m_stService.m_bTunerType, TUNER_TYPE_DVBT2);
    EXPECT_EQ(record.m_bPlpId, 2);
    EXPECT_EQ(record.m_bProfileType, 1);
    EXPECT_EQ(record.m_bEitFlag, 0xFF);
    EXPECT_EQ(record.m_bRunStatus, 0x08);
    // In search status the result names the PID, the table id and the transport stream id. The
    // scan uses that id to ask for the matching PAT.
    EXPECT_EQ(postsTo(Neighbour::Search, 5).back().data,
              Cat({U16(0x11), U16(0x42), U16(kTestTsId)}));
    EXPECT_EQ(PSISI_GetCurTsId(), kTestTsId);
}

TEST_F(Parsers, AnSdtEntryWhoseLoopPassesTheSectionEndsTheWalkAndEarlierServicesStay) {
    setContext(PSISI_STATUS_MONITOR);
    const Bytes first = SdtService(1, ServiceDescriptor(0x19, {}, Text("One")));
    Bytes body = SdtBody(kTestOrgNetId, {first, SdtService(2, Bytes(60, 0x48))});
    // The body begins with three bytes, the network id and a reserved byte, so the second entry
    // follows directly after the first one. Its loop length lies at bytes 3 and 4 of the entry.
    const size_t second = 3 + first.size();
    body[second + 3] = 0x8F; // the second entry's loop length becomes 4095
    body[second + 4] = 0xFF;
    Bytes section = SdtSection(kTestTsId, body, 7);
    ASSERT_LE(section.size(), 120u);
    parseSdt(section);
    EXPECT_EQ(nameOf(service(1, SER_LIST_MONITOR)), Text("One"));
    dvb_service_t out{};
    // The entry with the impossible length leaves no record at all, not even one with its id
    // alone.
    EXPECT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(2, kTestOrgNetId, &out, SER_LIST_MONITOR),
              -1);
    // In monitor status the result ends with the table's version, here 7, in one byte, where the
    // search gets the stream id.
    EXPECT_EQ(postsTo(Neighbour::Monitor, 4).back().data, Cat({U16(0x11), U16(0x42), {7}}));
}

// A result goes to the monitor with the number of the monitor's collection
// under way while its table was locked for the parse.
TEST_F(Parsers, AResultToTheMonitorCarriesTheCollectionOfItsParse) {
    setContext(PSISI_STATUS_MONITOR);
    const Bytes body = SdtBody(kTestOrgNetId, {SdtService(1, {})});
    // The number under way before the first parse. Starting a new collection between the two
    // parses must change only what the second result carries.
    const uint16_t first = PSISI_GetMonitorCollection();
    parseSdt(SdtSection(kTestTsId, body, 7));
    const uint16_t second = PSISI_StartMonitorCollection();
    // If both numbers were equal, the comparison at the end could not tell which collection a
    // result was given.
    ASSERT_NE(first, second);
    parseSdt(SdtSection(kTestTsId, body, 8));
    std::vector<uint32_t> collections;
    for (const Post &post : postsTo(Neighbour::Monitor, MONITOR_PSISI_CMD_RECEIVE)) {
        // The command word carries the collection number above the command itself, and the shift
        // leaves the number alone.
        collections.push_back(post.command >> MONITOR_PSISI_COLLECTION_SHIFT);
    }
    EXPECT_EQ(collections, (std::vector<uint32_t>{first, second}));
}

TEST_F(Parsers, APmtDescribesAServiceTheListHoldsFromItsStreams) {
    struct Case {
        const char *what;
        Bytes programInfo;
        std::vector<Bytes> streams;
        uint8_t serviceClass;
    };
    // The low 12 bits of 0xF12C are 0x12C, which is 300, far more than the short section holds.
    Bytes pastTheSection = U16(0xF12C); // program_info_length 300
    const std::vector<Case> cases = {
        {"audio only", {}, {PmtStream(0x03, 0x101)}, 2},
        {"video and audio", {}, {PmtStream(0x1B, 0x101), PmtStream(0x03, 0x102)}, 1},
        {"data only", {}, {PmtStream(0x0B, 0x101, Descriptor(0x52, {1}))}, 4},
        {"program info past the section", {}, {PmtStream(0x24, 0x101)}, 0},
    };
    setContext(PSISI_STATUS_SEARCH);
    PSISI_SetCurSignal(70, 55);
    uint16_t serviceId = 1;
    for (const Case &c : cases) {
        // The record has to be in the list before its PMT comes: the PMT describes a service that
        // is already known and names it only by its program number.
        addPatService(serviceId);
        Bytes body = PmtBody(c.programInfo, c.streams);
        // The fourth case alone gets the damaged length. It lies at bytes 2 and 3 of the body,
        // behind the PCR PID. The stream of type 0x24 that follows is then never reached, so the
        // class stays 0.
        if (serviceId == 4) {
            body[2] = pastTheSection[0];
            body[3] = pastTheSection[1];
        }
        // A PID of its own for each case gives each case a fresh table.
        parsePmt(0x100 + serviceId, PmtSection(serviceId, body));
        const dvb_service_t record = service(serviceId);
        EXPECT_EQ(record.m_bSerType, c.serviceClass) << c.what;
        // Without a name from an SDT the record gets this fixed text, compared as the bytes that
        // are stored.
        EXPECT_EQ(nameOf(record), Text("Unknow service name")) << c.what;
        EXPECT_EQ(record.m_bSgnlStrength, 70);
        EXPECT_EQ(record.m_bSgnlQuality, 55);
        EXPECT_EQ(postsTo(Neighbour::Search, 5).back().data, Cat({U16(0x100 + serviceId), U16(2)}));
        ++serviceId;
    }
}

TEST_F(Parsers, APmtKeepsAnSdtClassAndNameAndReportsItsSectionToTheMonitor) {
    setContext(PSISI_STATUS_MONITOR);
    parseSdt(SdtSection(
        kTestTsId,
        SdtBody(kTestOrgNetId, {SdtService(7, ServiceDescriptor(0x02, {}, Text("Radio")))})));
    const Bytes pmt = PmtSection(7, PmtBody({}, {PmtStream(0x1B, 0x101)}), 9);
    parsePmt(0x107, pmt);
    const dvb_service_t record = service(7, SER_LIST_MONITOR);
    // The PMT has a video stream and would make class 1 by itself, but the class 2 that the SDT
    // gave stays, as does the name.
    EXPECT_EQ(record.m_bSerType, 2);
    EXPECT_EQ(nameOf(record), Text("Radio"));
    // The monitor gets the whole PMT section behind PID, table id and version; the search gets
    // only the first two.
    EXPECT_EQ(postsTo(Neighbour::Monitor, 4).back().data, Cat({U16(0x107), U16(2), {9}, pmt}));
}

TEST_F(Parsers, InZappingStatusPatAndPmtServeOnlyTheZapper) {
    // The context names service 783 as the one being zapped to, so its PID is what the parser
    // looks for in the PAT.
    setContext(PSISI_STATUS_ZAPPING, TUNER_TYPE_DVBT2, kTestOrgNetId, kTestTsId, 783);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    const int32_t pat = handleOf(0, 0);
    parse(ProcessPatTable, pat, PatSection(kTestTsId, {{782, 0x198}, {783, 0x19A}}));
    parse(ProcessPatTable, pat, PatSection(kTestTsId, {{783, 0x19A}}));
    // This PAT belongs to stream 1 and puts service 783 on PID 0x300, yet the PID found first is
    // the one sent again. The three sections give four posts: one when the PID is found and one
    // for each complete table.
    parse(ProcessPatTable, pat, PatSection(1, {{783, 0x300}}));
    const Bytes pid = U16(0x19A);
    std::vector<Bytes> sent;
    for (const Post &post : postsTo(Neighbour::Zapper, 4)) {
        sent.push_back(post.data);
    }
    // The PID of the first section, then at each complete table the PID
    // remembered, whatever stream the PAT belongs to.
    EXPECT_EQ(sent, (std::vector<Bytes>{pid, pid, pid, pid}));

    // The posts of the PAT are cleared so that the count below is that of the PMT sections alone.
    clearPosts();
    const Bytes pmt = PmtSection(783, PmtBody({}, {PmtStream(0x24, 0x101)}), 1);
    // Built by hand because this section has its current flag off, meaning that it announces a
    // table not yet in force.
    const Bytes notCurrent = [&] {
        LongSection next{0x02, 783, 2, false, 0, 0, false, PmtBody({}, {})};
        return BuildSection(next);
    }();
    for (const Bytes &section : {pmt, pmt, notCurrent}) {
        parsePmt(0x19A, section);
    }
    // The repeated section and the one not yet in force reach the zapper just like the first:
    // three sections, three posts.
    EXPECT_EQ(postsTo(Neighbour::Zapper, 4).size(), 3u);
    EXPECT_TRUE(postsTo(Neighbour::Search).empty());
    EXPECT_EQ(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL), 0);
}

TEST_F(Parsers, APatInMonitorStatusPrunesTheMonitorListAndSendsTheWholeResult) {
    setContext(PSISI_STATUS_MONITOR);
    addPatService(1, SER_LIST_MONITOR);
    addPatService(2, SER_LIST_MONITOR);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    parse(ProcessPatTable, handleOf(0, 0), PatSection(kTestTsId, {{0, 0x10}, {1, 0x100}}, 5));
    const auto results = postsTo(Neighbour::Monitor, 4);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].data.size(), 8006u);
    // The start of the result: four zero bytes, version 5, a count of 1, then program 1 with PID
    // 0x100. Program 0 of the PAT is neither counted nor listed.
    EXPECT_EQ(Bytes(results[0].data.begin(), results[0].data.begin() + 11),
              Cat({Bytes(4, 0), {5}, U16(1), U16(1), U16(0x100)}));
    dvb_service_t out{};
    // Service 2 is not in the PAT and so leaves the monitor list. The parser must be given a PAT
    // that names the services to be kept.
    EXPECT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(2, kTestOrgNetId, &out, SER_LIST_MONITOR),
              -1);
}

TEST_F(Parsers, DeliveryDescriptorsGiveTuningEntriesInTenHertzUnits) {
    setContext(PSISI_STATUS_SEARCH);
    const Bytes terrestrial = Descriptor(0x5A, Cat({U32(49800000), {0x1F}, Bytes(6, 0xFF)}));
    // Holds the frequency but not the bandwidth byte behind it, so it must give no entry.
    const Bytes shortTerrestrial = Descriptor(0x5A, U32(1));
    // Extension 0x04, PLP 0, system id, SISO and bandwidth code 0, tfs_flag 0,
    // then two cells each with one centre frequency and no subcells.
    const Bytes t2Cells = Descriptor(0x7F, Cat({{0x04, 0x00},
                                                U16(1),
                                                {0x00, 0x00},
                                                U16(10),
                                                U32(61000000),
                                                {0},
                                                U16(11),
                                                U32(62000000),
                                                {0}}));
    // The captures' form: no cells.
    const Bytes t2Plain = Descriptor(0x7F, Cat({{0x04, 0x00}, U16(1), {0x08, 0x00}}));
    parseNit(NitSection(
        1, NitBody({}, {NitStream(kTestTsId, kTestOrgNetId,
                                  Cat({terrestrial, shortTerrestrial, t2Cells, t2Plain}))})));
    const std::vector<TunerBaseParam> entries = tuningEntries();
    // One entry comes from the complete terrestrial descriptor and one from each of the two cells;
    // the short descriptor and the T2 form without cells add none.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_dwFrequency, 49800000u);
    EXPECT_EQ(entries[0].m_bBandwidth, 8);
    EXPECT_EQ(entries[0].m_bTunerType, TUNER_TYPE_DVBT);
    for (size_t i : {1, 2}) {
        EXPECT_EQ(entries[i].m_dwFrequency, i == 1 ? 61000000u : 62000000u);
        // Bandwidth code 0 means 8 MHz in both descriptors; in the terrestrial one the byte 0x1F
        // has 000 in its top three bits.
        EXPECT_EQ(entries[i].m_bBandwidth, 8);
        EXPECT_EQ(entries[i].m_bTunerType, TUNER_TYPE_DVBT2);
    }
    EXPECT_EQ(postsTo(Neighbour::Search, 5).back().data, Cat({U16(0x10), U16(0x40)}));
}

TEST_F(Parsers, ChannelNumbersReachTheServicesOfTheList) {
    setContext(PSISI_STATUS_SEARCH);
    for (uint16_t id : {1, 2, 3, 4}) {
        addPatService(id);
    }
    // The SDT makes the four services valid with a name and class. From here on, only the channel
    // numbers decide which of them are counted.
    parseSdt(SdtSection(
        kTestTsId, SdtBody(kTestOrgNetId, {SdtService(1, ServiceDescriptor(1, {}, Text("a"))),
                                           SdtService(2, ServiceDescriptor(1, {}, Text("b"))),
                                           SdtService(3, ServiceDescriptor(1, {}, Text("c"))),
                                           SdtService(4, ServiceDescriptor(1, {}, Text("d")))})));
    // Reserved bits set as broadcast (FC 01 is number 1); service 2 hidden,
    // service 3 numbered 0; service 4 numbered in a second-form list whose
    // second list's name passes the descriptor.
    const Bytes lcn = Descriptor(0x83, Cat({U16(1),
                                            {0xFC, 0x01},
                                            U16(2),
                                            {0x7C, 0x05},
                                            U16(3),
                                            {0xFC, 0x00},
                                            U16(9),
                                            {0xFD, 0x2C}}));
    // The second list announces a name of 200 bytes where three follow. The first list, complete
    // in front of it, must still take effect.
    const Bytes lcnV2 = Descriptor(
        0x86,
        Cat({{1, 2}, Text("ab"), Text("DEU"), {4}, U16(4), {0xFC, 0x07}, {2, 200}, Text("xyz")}));
    parseNit(NitSection(1, NitBody({}, {NitStream(kTestTsId, kTestOrgNetId, Cat({lcn, lcnV2}))})));
    EXPECT_EQ(service(1).m_dwLcn, 1);
    EXPECT_EQ(service(1).m_bIsVisible, 1);
    // 0xFC07 without its reserved bits is 7.
    EXPECT_EQ(service(4).m_dwLcn, 7);
    dvb_service_t first{};
    // Services 1 and 4 are left: 2 is hidden, 3 has the number 0, and 9 is held but not valid.
    ASSERT_EQ(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL), 2);
    ASSERT_EQ(CHANNEL_GetNextServiceInfoFromList(&first, 1), 0);
    EXPECT_EQ(first.m_stService.m_dwServiceId, 4);
    // A service the list does not hold enters with what the NIT knows.
    const dvb_service_t added = service(9);
    // The low ten bits of 0xFD2C are 0x12C, which is 300.
    EXPECT_EQ(added.m_dwLcn, 300);
    EXPECT_EQ(added.m_stService.m_dwFrqn, 0u);
    EXPECT_EQ(added.m_bIsVaild, 0);
}

TEST_F(Parsers, TheTotSetsTheOffsetOfTheGermanEntryAtItsTimeOfChange) {
    const Bytes now = UtcTime(60000, 12, 0, 0);
    const Bytes past = UtcTime(59999, 12, 0, 0);
    const Bytes future = UtcTime(60001, 12, 0, 0);
    struct Case {
        const char *what;
        Bytes entries;
        int16_t minutes;
    };
    // The time is day 60000 at noon. With the change a day in the past the next offset applies,
    // 0x0200 or 120 minutes; with the change a day ahead the present one does, 0x0100 or 60. The
    // polarity bit makes 0x0130 into -90. Entries for other countries are passed over, and without
    // a German one the offset becomes 0.
    const std::vector<Case> cases = {
        {"change in the past", LocalTimeOffsetEntry("DEU", false, 0x0100, past, 0x0200), 120},
        {"change ahead", LocalTimeOffsetEntry("DEU", false, 0x0100, future, 0x0200), 60},
        {"west", LocalTimeOffsetEntry("DEU", true, 0x0130, future, 0x0200), -90},
        {"other country first",
         Cat({LocalTimeOffsetEntry("AUT", false, 0x0300, past, 0x0300),
              LocalTimeOffsetEntry("DEU", false, 0x0100, past, 0x0200)}),
         120},
        {"no German entry", LocalTimeOffsetEntry("FRA", false, 0x0100, past, 0x0200), 0},
    };
    for (const Case &c : cases) {
        // An offset that no case expects, marked not valid, so that a parser that set nothing
        // could not pass on the values of the case before.
        dt_set_local_time_offset(999, 0);
        parse(ProcessTotTable, 0, TotSection(now, Descriptor(0x58, c.entries)));
        int16_t minutes = 0;
        uint8_t valid = 0;
        dt_get_local_time_offset(&minutes, &valid);
        EXPECT_EQ(minutes, c.minutes) << c.what;
        EXPECT_EQ(valid, 1) << c.what;
    }
    // 40587 is the Modified Julian Date of 1 January 1970, so the TOT's day is day 19413 of Unix
    // time. The five seconds allow for the clock running on since the parse.
    EXPECT_NEAR(dt_get_utc_time(), int64_t{60000 - 40587} * 86400 + 12 * 3600, 5);

    // A loop length past the section: the entry inside is still found.
    Bytes tot = TotSection(now, Descriptor(0x58, cases[1].entries));
    // The loop length follows three header bytes and five bytes of time, at bytes 8 and 9. Its 12
    // bits now say 4095.
    tot[8] = 0xFF;
    tot[9] = 0xFF;
    parse(ProcessTotTable, 0, tot);
    int16_t minutes = 0;
    dt_get_local_time_offset(&minutes, nullptr);
    EXPECT_EQ(minutes, 60);
}

// The scan and the monitor close or restart a table when its result comes,
// and their queues keep a sender waiting when they are full: a parser that
// posted while it held its table would wait for a task that waits for it.
TEST_F(Parsers, ATableIsFreeAgainWhenItsParserPostsTheResult) {
    struct Case {
        const char *what;
        uint16_t pid;
        uint16_t tableId;
        Parser parser;
        Bytes section;
    };
    const std::vector<Case> cases = {
        {"PAT", 0, 0, ProcessPatTable, PatSection(kTestTsId, {{1, 0x101}})},
        {"SDT", 0x11, 0x42, ProcessSdtTable,
         SdtSection(kTestTsId, SdtBody(kTestOrgNetId, {SdtService(1, {})}))},
        {"NIT", 0x10, 0x40, ProcessNitTable,
         NitSection(1, NitBody({}, {NitStream(kTestTsId, kTestOrgNetId,
                                              Descriptor(0x5A, Cat({U32(1), {0}})))}))},
        {"PMT", 0x101, 2, ProcessPmtTable, PmtSection(1, PmtBody({}, {PmtStream(0x1B, 0x200)}))},
    };
    setContext(PSISI_STATUS_SEARCH);
    // The PMT case is for program 1, which must already be in the list.
    addPatService(1);
    for (const Case &c : cases) {
        const auto filter = static_cast<uint16_t>(0xFF00 | c.tableId);
        ASSERT_EQ(PSISI_StartTableFilter(c.pid, c.tableId, &filter, 1), 0);
        const int32_t handle = handleOf(c.pid, c.tableId);
        std::promise<void> closed;
        std::future<void> closing = closed.get_future();
        std::thread scan;
        bool freeAtPost = false;
        // The hook plays the scan: at the first post another thread closes the table while the
        // parser is still inside its post.
        setPostHook(Neighbour::Search, [&](const Post &) {
            // A parser may post more than once, as the NIT does with its tuning entry and its
            // result. Only the first post starts the thread; assigning to a running one would end
            // the process.
            if (scan.joinable()) {
                return;
            }
            scan = std::thread([&] {
                PSISI_CloseTableFilter(c.pid, c.tableId);
                closed.set_value();
            });
            // If the parser still held the table, the close could not finish and the wait would
            // run out. The hook then returns, the parser goes on and lets the thread end, so the
            // test fails instead of hanging.
            freeAtPost = closing.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        });
        parse(c.parser, handle, c.section);
        // The hook refers to variables of this loop round, so it is removed before they go.
        setPostHook(Neighbour::Search, nullptr);
        // Shows that the parser posted at all; without a post nothing would have been tested, and
        // there would be no thread to join.
        ASSERT_TRUE(scan.joinable()) << c.what;
        scan.join();
        EXPECT_TRUE(freeAtPost) << c.what;
    }
}

TEST_F(Parsers, ShortOrDamagedSectionsAreDroppedWithTheirLine) {
    setContext(PSISI_STATUS_SEARCH);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    ASSERT_EQ(PSISI_StartSdtFilter(0), 0);
    const int32_t pat = handleOf(0, 0);
    const int32_t sdt = handleOf(0x11, 0x42);
    Bytes claimsMore = PatSection(kTestTsId, {{1, 0x100}});
    // The section now claims eight bytes more than its buffer holds.
    claimsMore[2] += 8;
    parse(ProcessPatTable, pat, claimsMore);
    parse(ProcessPatTable, pat, Bytes{0x00, 0xB0});
    // The length fits the 11 bytes given, but they end with the fixed part of the SDT and leave no
    // room for a CRC.
    parse(ProcessSdtTable, sdt,
          Cat({{0x42, 0xF0, 0x08}, U16(kTestTsId), {0xC1, 0, 0}, Bytes(3, 0)}));
    parse(ProcessTdtTable, 0, Bytes{0x70, 0x70, 0x05, 0xEA});
    parse(ProcessTotTable, 0, Bytes(9, 0x73));
    // Both damaged PATs leave a line: the one with the false length and the one that ends within
    // its header.
    EXPECT_EQ(traces_.count("ProcessPatTable()- invalid data"), 2u);
    EXPECT_EQ(traces_.count("ProcessSdtTable()- invalid data"), 1u);
    EXPECT_TRUE(traces_.contains("ProcessTdtTable() - TDT invalid, dataLen=4"));
    EXPECT_TRUE(traces_.contains("ProcessTotTable() - TDT invalid, dataLen=9"));
    EXPECT_TRUE(postsTo(Neighbour::Search).empty());
    // A null section is a wrong call and gives -1, whereas a damaged section is dropped with the
    // result 0 that parse() expects.
    EXPECT_EQ(ProcessPatTable(pat, nullptr, 10), -1);
    EXPECT_TRUE(traces_.contains("ProcessPatTable()- invalid parameters."));
}

} // namespace
} // namespace tavello::test
