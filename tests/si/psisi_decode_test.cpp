// The PSI/SI decoders on their own: sections made by the stream builders
// decode into what they were built from, cut ones as far as they hold, and
// the sections of real captures into what dvbinfo shows of them. Each
// section lies in a buffer of its exact size, so a read past its end is
// caught by the address sanitizer.
#include "dvbinfo_view.h"
#include "eit_walker.h"
#include "mpegts/section.h"
#include "psisi_decode.h"
#include "si/tuner_base_param.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace tavello::test {
namespace {

using namespace tavello::streamkit;
using psisi::ByteSpan;
using psisi::ChannelNumber;
using psisi::ChannelNumbers;
using psisi::DecodeNit;
using psisi::DecodePat;
using psisi::DecodePmtService;
using psisi::DecodeSdt;
using psisi::DecodeTdt;
using psisi::DecodeTot;
using psisi::DeliverySystem;
using psisi::kUtcTimeBytes;
using psisi::LocalTimeOffset;
using psisi::PatProgram;
using psisi::PmtService;
using psisi::ServiceDescription;
using psisi::ServiceList;
using psisi::SiDescriptor;
using psisi::SiDescriptors;
using psisi::TuningEntry;

// Shared by the tests of generated sections and, through a derived class, by those of real
// captures. It owns the section buffers, so a decoded record can be used until its test ends.
class PsisiDecode : public ::testing::Test {
protected:
    // Decodes the section from a heap block of exactly its size, kept for
    // the test, as the record's views point into it.
    template <typename Decode> auto decodeExact(Decode decode, const Bytes &bytes) {
        sections_.push_back(std::make_unique<uint8_t[]>(bytes.size()));
        std::memcpy(sections_.back().get(), bytes.data(), bytes.size());
        return decode(sections_.back().get(), bytes.size());
    }

private:
    // The vector may grow while older records are in use: only the pointers move, the blocks they
    // own stay where they are.
    std::vector<std::unique_ptr<uint8_t[]>> sections_;
};

// Copies the viewed bytes into a container that can be compared and printed. The view must still
// point into a living section buffer.
Bytes bytesOf(ByteSpan span) {
    return Bytes(span.data, span.data + span.size);
}

// Returns the descriptor as the wanted kind. When it holds another kind, the check fails and an
// empty object is returned instead of a null reference, so the test goes on to report its other
// checks. That object is static because the caller keeps a reference to it.
template <typename Kind> const Kind &as(const SiDescriptor &descriptor) {
    EXPECT_TRUE(std::holds_alternative<Kind>(descriptor));
    static const Kind none{};
    const Kind *kind = std::get_if<Kind>(&descriptor);
    return kind != nullptr ? *kind : none;
}

// The frequency is in units of 10 Hz, and the bandwidth is the value stored in the entry, not the
// code sent in the descriptor.
bool sameEntry(const TuningEntry &entry, uint32_t frequency, uint8_t bandwidth, uint8_t type) {
    return entry.frequency == frequency && entry.bandwidth == bandwidth && entry.tunerType == type;
}

TEST_F(PsisiDecode, APatGivesItsStreamItsVersionAndEveryProgram) {
    const auto pat = decodeExact(
        DecodePat, PatSection(0x1234, {{0, 0x10}, {1, 0x100}, {0x4101, 0x1FFE}}, 5, 0, 1));
    ASSERT_TRUE(pat);
    EXPECT_EQ(pat->tsId, 0x1234);
    EXPECT_EQ(pat->version, 5);
    ASSERT_EQ(pat->programs.size(), 3u);
    // Entry 0 is kept by the decoder although it names the PID of the NIT and not a program; a
    // caller that wants programs only has to leave it out, as viewOfDecoded() does.
    EXPECT_EQ(pat->programs[0].number, 0);
    EXPECT_EQ(pat->programs[0].pid, 0x10);
    EXPECT_EQ(pat->programs[2].number, 0x4101);
    // The PID 0x1FFE needs nearly the full 13 bits of the field, so a mask that is too narrow
    // would show here, as would a lost high byte in the number 0x4101.
    EXPECT_EQ(pat->programs[2].pid, 0x1FFE);
}

TEST_F(PsisiDecode, AnSdtGivesEachServiceWithItsServiceDescriptorsInOrder) {
    // Four descriptors go in and two come out: the component descriptor and the service descriptor
    // without any content give no record, while one that holds the type alone does.
    const Bytes described = Cat({ServiceDescriptor(0x19, Text("ARD"), Text("Das Erste HD")),
                                 Descriptor(0x50, {0x05, 0x01, 0x00}), // component: nothing
                                 Descriptor(0x48, {0x02}),             // the type alone
                                 Descriptor(0x48, {})});               // nothing at all
    // Provider name ending the descriptor: no service-name length byte.
    const Bytes providerOnly = Descriptor(0x48, Cat({{0x01, 3}, Text("abc")}));
    const auto sdt = decodeExact(
        DecodeSdt, SdtSection(0x0A01,
                              SdtBody(8395, {SdtService(0x101, described),
                                             SdtService(0x102, providerOnly), SdtService(7, {})}),
                              9));
    ASSERT_TRUE(sdt);
    EXPECT_EQ(sdt->tsId, 0x0A01);
    EXPECT_EQ(sdt->version, 9);
    EXPECT_EQ(sdt->orgNetId, 8395);
    ASSERT_EQ(sdt->services.size(), 3u);
    const psisi::SdtService &first = sdt->services[0];
    EXPECT_EQ(first.serviceId, 0x101);
    EXPECT_EQ(first.eitFlags, 0xFF);
    // The byte keeps the running status above the scrambling bit: 4 << 1 | 0 gives 0x08.
    EXPECT_EQ(first.runStatus, 0x08); // running (4), not scrambled
    ASSERT_EQ(first.descriptors.size(), 2u);
    const auto &named = as<ServiceDescription>(first.descriptors[0]);
    EXPECT_EQ(named.serviceType, 0x19);
    EXPECT_FALSE(named.typeOnly);
    // Both parts are optional, and the next lines dereference them, so the test must stop here if
    // one is absent.
    ASSERT_TRUE(named.provider && named.name);
    EXPECT_EQ(bytesOf(*named.provider), Text("ARD"));
    EXPECT_EQ(bytesOf(*named.name), Text("Das Erste HD"));
    const auto &typeOnly = as<ServiceDescription>(first.descriptors[1]);
    EXPECT_EQ(typeOnly.serviceType, 0x02);
    EXPECT_TRUE(typeOnly.typeOnly);
    const auto &cut = as<ServiceDescription>(sdt->services[1].descriptors.at(0));
    ASSERT_TRUE(cut.provider);
    EXPECT_EQ(bytesOf(*cut.provider), Text("abc"));
    // The provider name fills the descriptor to its end, so there is no name at all. That differs
    // from a name of length zero, which would be present but empty.
    EXPECT_FALSE(cut.name);
    // A service with an empty descriptor loop still has its entry; only its descriptor list is
    // empty.
    EXPECT_TRUE(sdt->services[2].descriptors.empty());
}

TEST_F(PsisiDecode, ANitGivesServiceListsTuningEntriesAndChannelNumbersInLoopOrder) {
    // An item is three bytes, a service id and a type. The third item has its id but no type, so
    // the list that comes out is 1 and 2.
    const Bytes serviceList = Descriptor(0x41, Cat({U16(1), {0x01}, U16(2), {0x02}, U16(3)}));
    // 498 MHz in 10 Hz units, bandwidth code 1 (7 MHz).
    const Bytes terrestrial = Descriptor(0x5A, Cat({U32(49800000), {0x3F}, Bytes(6, 0xFF)}));
    // Extension 0x04, PLP 1, system id, bandwidth code 5 (1.712 MHz), tfs_flag
    // set; one cell with two centre frequencies and one subcell.
    const Bytes t2 = Descriptor(0x7F, Cat({{0x04, 0x01},
                                           U16(7),
                                           {0x14, 0x01},
                                           U16(10),
                                           {8},
                                           U32(61000000),
                                           U32(62000000),
                                           {5, 0x01},
                                           U32(63000000)}));
    // Extension 0x06 is not the T2 delivery system, so this descriptor leaves no record: five
    // descriptors in the stream's loop give the four expected below.
    const Bytes otherExtension = Descriptor(0x7F, {0x06, 0x00});
    // Reserved bits set as broadcast; the second item hidden.
    const Bytes lcn = Descriptor(0x83, Cat({U16(1), {0xFC, 0x01}, U16(2), {0x7D, 0x2C}}));
    // Two channel lists; the items of both, one after the other.
    const Bytes lcnV2 = Descriptor(0x86, Cat({{1, 2},
                                              Text("ab"),
                                              Text("DEU"),
                                              {4},
                                              U16(3),
                                              {0xFC, 0x07},
                                              {2, 0},
                                              Text("AUT"),
                                              {4},
                                              U16(1),
                                              {0xFC, 0x08}}));
    const auto nit = decodeExact(
        DecodeNit,
        NitSection(
            0x3001,
            NitBody(Cat({Descriptor(0x40, Text("net")), serviceList}),
                    {NitStream(0x0A01, 8395, Cat({terrestrial, t2, otherExtension, lcn, lcnV2})),
                     NitStream(0x0A02, 8395, {})}),
            3));
    ASSERT_TRUE(nit);
    EXPECT_EQ(nit->tableId, 0x40);
    EXPECT_EQ(nit->networkId, 0x3001);
    EXPECT_EQ(nit->version, 3);
    // The network loop holds a name descriptor and a service list, and only the service list gives
    // a record.
    ASSERT_EQ(nit->network.size(), 1u);
    EXPECT_EQ(as<ServiceList>(nit->network[0]).serviceIds, (std::vector<uint16_t>{1, 2}));
    ASSERT_EQ(nit->streams.size(), 2u);
    EXPECT_EQ(nit->streams[0].tsId, 0x0A01);
    EXPECT_EQ(nit->streams[0].orgNetId, 8395);
    // The second stream has no descriptors and is reported all the same, so the number of streams
    // does not depend on what their loops hold.
    EXPECT_TRUE(nit->streams[1].descriptors.empty());
    const SiDescriptors &loop = nit->streams[0].descriptors;
    ASSERT_EQ(loop.size(), 4u);
    const auto &dvbT = as<DeliverySystem>(loop[0]).entries;
    ASSERT_EQ(dvbT.size(), 1u);
    // The byte 0x3F starts with the bits 001, which is bandwidth code 1 and comes out as 7 MHz.
    EXPECT_TRUE(sameEntry(dvbT[0], 49800000, 7, TUNER_TYPE_DVBT));
    const auto &dvbT2 = as<DeliverySystem>(loop[1]).entries;
    // The descriptor gives one entry for each frequency: two centre frequencies of the cell and
    // one of its subcell. The eight bytes announced before the centre frequencies are two numbers
    // of four bytes. The three entries share the descriptor's bandwidth, where code 5 comes out as
    // 0xB0.
    ASSERT_EQ(dvbT2.size(), 3u);
    EXPECT_TRUE(sameEntry(dvbT2[0], 61000000, 0xB0, TUNER_TYPE_DVBT2));
    EXPECT_TRUE(sameEntry(dvbT2[1], 62000000, 0xB0, TUNER_TYPE_DVBT2));
    EXPECT_TRUE(sameEntry(dvbT2[2], 63000000, 0xB0, TUNER_TYPE_DVBT2));
    const auto &first = as<ChannelNumbers>(loop[2]);
    // The flag tells the two descriptor forms apart: it is set for tag 0x83 and clear for tag
    // 0x86.
    EXPECT_TRUE(first.byNetworkToo);
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].serviceId, 1);
    EXPECT_TRUE(first.items[0].visible);
    // The number is the low ten bits: 0xFC01 gives 1 once the reserved bits are dropped, and its
    // set top bit means visible.
    EXPECT_EQ(first.items[0].number, 1);
    EXPECT_FALSE(first.items[1].visible);
    // 0x7D2C has its top bit clear, so the service is hidden, and its low ten bits are 0x12C,
    // which is 300.
    EXPECT_EQ(first.items[1].number, 300);
    const auto &second = as<ChannelNumbers>(loop[3]);
    EXPECT_FALSE(second.byNetworkToo);
    // Each of the two channel lists contributes one item. Their names and country codes are not
    // kept apart here; the order of the items follows the descriptor.
    ASSERT_EQ(second.items.size(), 2u);
    EXPECT_EQ(second.items[0].serviceId, 3);
    EXPECT_EQ(second.items[0].number, 7);
    EXPECT_EQ(second.items[1].serviceId, 1);
    EXPECT_EQ(second.items[1].number, 8);
}

TEST_F(PsisiDecode, ALoopThatPassesTheSectionEndsTheWalkAndKeepsWhatCameBefore) {
    // SDT: the second entry's loop length becomes 4095.
    const Bytes one = SdtService(1, ServiceDescriptor(0x19, {}, Text("One")));
    Bytes sdtBody = SdtBody(8395, {one, SdtService(2, Bytes(60, 0x48))});
    // The body starts with three bytes, the network id and a reserved byte, and then the first
    // entry. Within the second entry the loop length follows two bytes of service id and one of
    // flags. Its low 12 bits become 0xFFF, while the upper four still say running and not
    // scrambled.
    sdtBody[3 + one.size() + 3] = 0x8F;
    sdtBody[3 + one.size() + 4] = 0xFF;
    // The section is built from the altered body, so only the inner loop length is wrong and the
    // outer length still fits the buffer.
    const auto sdt = decodeExact(DecodeSdt, SdtSection(1, sdtBody));
    ASSERT_TRUE(sdt);
    ASSERT_EQ(sdt->services.size(), 1u);
    EXPECT_EQ(sdt->services[0].serviceId, 1);

    // NIT: a transport stream loop that claims more than the section holds
    // is not read; the network descriptors still are.
    Bytes nitBody = NitBody(Descriptor(0x41, Cat({U16(5), {1}})),
                            {NitStream(1, 2, Descriptor(0x41, Cat({U16(6), {1}})))});
    // Two bytes of network loop length and a descriptor of five bytes (tag, length and one item of
    // three) come before the stream loop length.
    const size_t streamLoopLength = 2 + 5;
    // This sets the upper four bits of the 12-bit length. The loop really holds 11 bytes, six of
    // stream header and five of descriptor, so 0x00B becomes 0xF0B, which is 3851.
    nitBody[streamLoopLength] |= 0x0F;
    const auto nit = decodeExact(DecodeNit, NitSection(1, nitBody));
    ASSERT_TRUE(nit);
    EXPECT_TRUE(nit->streams.empty());
    ASSERT_EQ(nit->network.size(), 1u);
    EXPECT_EQ(as<ServiceList>(nit->network[0]).serviceIds, std::vector<uint16_t>{5});

    // PMT: the streams stop at the first whose ES_info_length runs past the
    // section.
    Bytes pmtBody = PmtBody({}, {PmtStream(0x1B, 0x100, Descriptor(0x41, Cat({U16(9), {1}}))),
                                 PmtStream(0x03, 0x101, Descriptor(0x52, {1}))});
    pmtBody[pmtBody.size() - 5] = 0xF0; // the second ES_info_length becomes 40
    // The body ends with a descriptor of three bytes, so the length field in front of it lies five
    // and four bytes before the end.
    pmtBody[pmtBody.size() - 4] = 40;
    const Bytes pmtSection = PmtSection(1, pmtBody);
    // A PMT is decoded in two steps: mpegts::DecodePmt reads the section, and DecodePmtService
    // turns that record into streams with typed descriptors.
    const auto pmt = mpegts::DecodePmt(pmtSection.data(), pmtSection.size());
    ASSERT_TRUE(pmt);
    const PmtService service = DecodePmtService(*pmt);
    // The first stream keeps its descriptor; the second is dropped as a whole, not reported with a
    // shortened loop.
    ASSERT_EQ(service.streams.size(), 1u);
    EXPECT_EQ(service.streams[0].streamType, 0x1B);
    EXPECT_EQ(as<ServiceList>(service.streams[0].descriptors.at(0)).serviceIds,
              std::vector<uint16_t>{9});
}

TEST_F(PsisiDecode, ATotGivesItsUtcTimeAndEveryLocalTimeOffsetEntry) {
    // The first argument is a Modified Julian Date, followed by hours, minutes and seconds.
    const Bytes now = UtcTime(60000, 12, 34, 56);
    const Bytes change = UtcTime(60010, 1, 0, 0);
    const Bytes entries = Cat({LocalTimeOffsetEntry("AUT", false, 0x0100, change, 0x0200),
                               LocalTimeOffsetEntry("DEU", true, 0x0130, change, 0x0230)});
    const auto tot = decodeExact(
        DecodeTot, TotSection(now, Cat({Descriptor(0x58, entries), Descriptor(0x40, Text("x"))})));
    ASSERT_TRUE(tot);
    EXPECT_EQ(Bytes(tot->utcTime, tot->utcTime + kUtcTimeBytes), now);
    ASSERT_EQ(tot->offsets.size(), 2u);
    // The second entry is the one examined, since a wrong entry size would leave the first intact
    // and shift this one. An entry is 13 bytes: country 3, region and polarity 1, offset 2, time
    // of change 5, next offset 2.
    const LocalTimeOffset &german = tot->offsets[1];
    EXPECT_EQ(std::string(german.country, 3), "DEU");
    EXPECT_EQ(german.polarity, 1);
    // Offsets stay in their coded form, two decimal digits in each byte: 0x01 0x30 is 1 hour 30
    // minutes. Turning them into minutes is left to the user of the record.
    EXPECT_EQ(Bytes(german.offset, german.offset + 2), Bytes({0x01, 0x30}));
    EXPECT_EQ(Bytes(german.timeOfChange, german.timeOfChange + kUtcTimeBytes), change);
    EXPECT_EQ(Bytes(german.nextOffset, german.nextOffset + 2), Bytes({0x02, 0x30}));

    const auto tdt = decodeExact(DecodeTdt, TdtSection(now));
    ASSERT_TRUE(tdt);
    EXPECT_EQ(Bytes(tdt->utcTime, tdt->utcTime + kUtcTimeBytes), now);
}

TEST_F(PsisiDecode, SectionsShorterThanTheirTableOrTheirLengthGiveNothing) {
    Bytes claimsMore = PatSection(1, {{1, 0x100}});
    // A PAT with one program has the section length 13: five header bytes, four for the program,
    // four for the CRC. Raised to 21, it claims eight bytes more than the buffer holds.
    claimsMore[2] += 8;
    EXPECT_FALSE(decodeExact(DecodePat, claimsMore));
    // The length 9 promises 12 bytes in all, and 11 are given.
    EXPECT_FALSE(decodeExact(DecodePat, Bytes{0x00, 0xB0, 0x09, 0, 1, 0xC1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(decodeExact(DecodeSdt, Cat({{0x42, 0xF0, 0x08}, U16(1), {0xC1, 0, 0}, U16(1)})));
    EXPECT_FALSE(decodeExact(DecodeNit, Cat({{0x40, 0xF0, 0x0C}, U16(1), {0xC1, 0, 0}, U16(0)})));
    // The time takes five bytes after the three of the header, so a TDT needs eight; this one ends
    // a byte too early.
    EXPECT_FALSE(decodeExact(DecodeTdt, Bytes{0x70, 0x70, 0x05, 0xEA, 0, 0, 0}));
    EXPECT_FALSE(decodeExact(DecodeTot, Bytes(9, 0x73)));
    // A null section gives nothing whatever size comes with it.
    EXPECT_FALSE(DecodeSdt(nullptr, 100));
    // The TOT needs no CRC; its loop is cut at what the section holds.
    Bytes tot = TotSection(UtcTime(60000, 0, 0, 0),
                           Descriptor(0x58, LocalTimeOffsetEntry("DEU", false, 0x0100,
                                                                 UtcTime(60001, 0, 0, 0), 0x0200)));
    tot.resize(tot.size() - 4);
    const auto cut = decodeExact(DecodeTot, tot);
    ASSERT_TRUE(cut);
    // The record itself survives the cut with its time. The only offset entry is no longer
    // complete within what the decoder may read, so none is reported.
    EXPECT_TRUE(cut->offsets.empty());
}

// Real captures.
std::string capturePath(const char *name) {
    return std::string(TAVELLO_TESTDATA) + "/streams/" + name;
}

// The sections of the PID and table id with a valid CRC.
std::vector<Bytes> goodSections(const TsPackets &packets, uint16_t pid, uint8_t tableId) {
    std::vector<Bytes> good;
    // The sections are taken by reference so that those that pass can be moved into the result
    // instead of copied. The vector they come from lives until the loop ends.
    for (Bytes &section : SectionsOfPid(packets, pid)) {
        // Running the CRC over a whole section, its own CRC field included, gives 0 when the
        // section is intact. Captures contain damaged sections, and those must not reach the
        // comparison.
        if (section[0] == tableId &&
            Demux_Crc32(section.data(), static_cast<uint32_t>(section.size())) == 0) {
            good.push_back(std::move(section));
        }
    }
    return good;
}

// Adds to the fixture a way to bring decoded tables into the form in which dvbinfo's output is
// held, so that both sides can be compared field by field.
class PsisiDecodeCaptures : public PsisiDecode {
protected:
    DvbinfoView viewOfDecoded(const TsPackets &packets);
};

// What the decoded PAT and actual SDT of the stream say, in dvbinfo's terms.
DvbinfoView PsisiDecodeCaptures::viewOfDecoded(const TsPackets &packets) {
    // The PAT comes first because its stream id decides below which SDT sections count. Programs
    // from several PAT sections add up, and a repeated section only writes the same values again.
    DvbinfoView view;
    for (const Bytes &section : goodSections(packets, 0x0000, 0x00)) {
        const auto pat = decodeExact(DecodePat, section);
        EXPECT_TRUE(pat);
        view.tsId = pat->tsId;
        view.patVersion = pat->version;
        for (const PatProgram &program : pat->programs) {
            // Number 0 stands for the NIT's PID and is not a program in dvbinfo's terms.
            if (program.number != 0) {
                view.programs[program.number] = program.pid;
            }
        }
    }
    for (const Bytes &section : goodSections(packets, 0x0011, 0x42)) {
        const auto sdt = decodeExact(DecodeSdt, section);
        EXPECT_TRUE(sdt);
        // An SDT with another stream id is passed over, so its services cannot mix with those of
        // the stream the PAT describes.
        if (sdt->tsId != view.tsId) {
            continue;
        }
        view.sdtVersion = sdt->version;
        view.orgNetId = sdt->orgNetId;
        for (const psisi::SdtService &service : sdt->services) {
            // Bit 1 of the EIT flags is the schedule flag and bit 0 the present/following flag.
            // The running status byte is taken apart again: 0x08 gives status 4 and not scrambled.
            view.services[service.serviceId] =
                DvbinfoService{(service.eitFlags & 0x02) != 0, (service.eitFlags & 0x01) != 0,
                               service.runStatus >> 1, (service.runStatus & 0x01) != 0};
            for (const SiDescriptor &descriptor : service.descriptors) {
                const auto *description = std::get_if<ServiceDescription>(&descriptor);
                if (description != nullptr && description->name) {
                    view.names[service.serviceId] = bytesOf(*description->name);
                    // The first service descriptor that holds a name decides; later ones in the
                    // same loop must not replace it.
                    break;
                }
            }
        }
    }
    return view;
}

TEST_F(PsisiDecodeCaptures, PatAndSdtOfRealMultiplexesDecodeToWhatDvbinfoShows) {
    const char *const captures[] = {
        "dvbttelevizor/MPEGTSAnalyzator_TestData_PID_0_16_17_18_410.ts",
        "dvbttelevizor/TestingDVBTDriverManagerData_7070.ts",
        "dvbttelevizor/MPEGTSAnalyzator_TestData_PID_16_17_00.ts",
        "dvbttelevizor/MPEGTSAnalyzator_TestData_CTS.ts",
        "tsduck-test/input/test-108.ts",
    };
    // The first capture stands for the whole set here. For a later one without an oracle the test
    // fails in the loop instead of being skipped.
    if (!DvbinfoAvailable() || !std::filesystem::exists(capturePath(captures[0]))) {
        GTEST_SKIP() << "needs the captures of TAVELLO_TESTDATA and dvbinfo (dvbpsi-utils)";
    }
    for (const char *capture : captures) {
        const std::optional<DvbinfoView> oracle = RunDvbinfo(capturePath(capture));
        ASSERT_TRUE(oracle) << capture;
        const DvbinfoView decoded = viewOfDecoded(ReadTsFile(capturePath(capture)));
        EXPECT_EQ(decoded.tsId, oracle->tsId) << capture;
        EXPECT_EQ(decoded.patVersion, oracle->patVersion) << capture;
        EXPECT_EQ(decoded.programs, oracle->programs) << capture;
        EXPECT_EQ(decoded.sdtVersion, oracle->sdtVersion) << capture;
        EXPECT_EQ(decoded.orgNetId, oracle->orgNetId) << capture;
        EXPECT_EQ(decoded.names, oracle->names) << capture;
        // Two empty maps would compare equal, so this makes sure that the comparison of services
        // has something to compare.
        EXPECT_FALSE(oracle->services.empty()) << capture;
        EXPECT_TRUE(decoded.services == oracle->services) << capture;
    }
}

// Neither tool prints the NIT or the TOT; the facts below are those of the
// captures' descriptions (streams/README.md, PROBE.txt).
TEST_F(PsisiDecodeCaptures, NitAndTotOfRealMultiplexesDecodeToTheirKnownFacts) {
    const std::string t2 =
        capturePath("dvbttelevizor/MPEGTSAnalyzator_TestData_PID_0_16_17_18_410.ts");
    const std::string dvbT = capturePath("tsduck-test/input/test-108.ts");
    const std::string withTot = capturePath("tsduck-test/input/test-103.ts");
    if (!std::filesystem::exists(t2) || !std::filesystem::exists(dvbT) ||
        !std::filesystem::exists(withTot)) {
        GTEST_SKIP() << "needs the captures of TAVELLO_TESTDATA";
    }
    // DVB-T2: a T2 delivery system descriptor without cells, and the 15
    // services of the SDT in the service list.
    const std::vector<Bytes> t2Nit = goodSections(ReadTsFile(t2), 0x0010, 0x40);
    // The first section is used by index below, so an empty result has to end the test here.
    ASSERT_FALSE(t2Nit.empty());
    const auto nit = decodeExact(DecodeNit, t2Nit[0]);
    ASSERT_TRUE(nit);
    ASSERT_EQ(nit->streams.size(), 1u);
    EXPECT_EQ(nit->streams[0].tsId, 61958);
    size_t listed = 0;
    bool delivery = false;
    for (const SiDescriptor &descriptor : nit->streams[0].descriptors) {
        if (const auto *services = std::get_if<ServiceList>(&descriptor)) {
            listed += services->serviceIds.size();
        } else if (const auto *system = std::get_if<DeliverySystem>(&descriptor)) {
            delivery = true;
            // A T2 descriptor without cells still gives a delivery system record, only without
            // tuning entries. The flag set above tells this from a descriptor that was not decoded
            // at all.
            EXPECT_TRUE(system->entries.empty());
        }
    }
    EXPECT_EQ(listed, 15u);
    EXPECT_TRUE(delivery);

    // DVB-T: 498 MHz, 8 MHz wide, and the channel numbers of three services.
    bool tuned = false;
    std::map<uint16_t, uint16_t> numbers;
    // The facts are gathered over the good NIT sections of the capture, as the tuning entry and
    // the channel numbers need not stand in the same one.
    for (const Bytes &section : goodSections(ReadTsFile(dvbT), 0x0010, 0x40)) {
        const auto decoded = decodeExact(DecodeNit, section);
        ASSERT_TRUE(decoded);
        for (const psisi::NitStream &stream : decoded->streams) {
            for (const SiDescriptor &descriptor : stream.descriptors) {
                if (const auto *system = std::get_if<DeliverySystem>(&descriptor)) {
                    tuned = tuned || (system->entries.size() == 1 &&
                                      sameEntry(system->entries[0], 49800000, 8, TUNER_TYPE_DVBT));
                } else if (const auto *lcn = std::get_if<ChannelNumbers>(&descriptor)) {
                    for (const ChannelNumber &item : lcn->items) {
                        numbers[item.serviceId] = item.number;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(tuned);
    // Indexing the map adds a zero for a service that is absent, so a missing number fails the
    // comparison and does not stop the test.
    EXPECT_EQ(numbers[3401], 1);
    EXPECT_EQ(numbers[3410], 100);
    EXPECT_EQ(numbers[3404], 701);

    // The first TOT: 2021-09-05 19:29:35 UTC.
    const std::vector<Bytes> tots = goodSections(ReadTsFile(withTot), 0x0014, 0x73);
    ASSERT_FALSE(tots.empty());
    const auto tot = decodeExact(DecodeTot, tots[0]);
    ASSERT_TRUE(tot);
    // 59462 is the Modified Julian Date of 5 September 2021.
    EXPECT_EQ(Bytes(tot->utcTime, tot->utcTime + kUtcTimeBytes), UtcTime(59462, 19, 29, 35));
}

} // namespace
} // namespace tavello::test
