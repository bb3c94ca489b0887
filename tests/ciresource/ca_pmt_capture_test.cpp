// CA PMTs of the PMT sections of real captures, read back with the virtual
// module's own CA PMT decoder.
#include "capture_pmts.h"

#include "cas_ca_pmt.h"
#include "module_script_ca_support.h"

#include <gtest/gtest.h>

namespace {

using tavello::test::Bytes;
using tavello::test::CapturePmtPids;
using tavello::test::CapturePmtSections;
using tavello::test::CapturesFolder;
using tavello::test::WithDescriptors;
using tavello::vstick::CaPmtRecord;
using tavello::vstick::decodeCaPmt;

// Type and PID are all that is compared; the operator lets whole vectors be checked with
// EXPECT_EQ.
struct Stream {
    uint8_t type;
    uint16_t pid;
    bool operator==(const Stream &other) const { return type == other.type && pid == other.pid; }
};

// The upper four bits of such a field are reserved and masked off: F0 12 gives 0x012, that is 18.
uint16_t Length12(const uint8_t *bytes) {
    return static_cast<uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]);
}

// The elementary streams of a PMT section, read here on their own.
std::vector<Stream> StreamsOf(const Bytes &pmt) {
    std::vector<Stream> streams;
    // The streams start after the 12 fixed bytes and the programme's descriptors. With a
    // program_info_length of 6 the first one is at 18.
    size_t at = 12 + Length12(&pmt[10]);
    // A stream entry has 5 bytes before its descriptors, and the last 4 bytes of the section are
    // the CRC, which must not be read as a stream.
    while (at + 5 <= pmt.size() - 4) {
        streams.push_back(
            {pmt[at], static_cast<uint16_t>(((pmt[at + 1] & 0x1F) << 8) | pmt[at + 2])});
        at += 5 + Length12(&pmt[at + 3]);
    }
    return streams;
}

std::optional<CaPmtRecord> CaPmtOf(const Bytes &pmt) {
    Bytes body(pmt.size() + 1024);
    // Holds the buffer's capacity going in and the number of bytes written coming out; the body is
    // cut to that below.
    int size = static_cast<int>(body.size());
    if (cas_format_ca_pmt(CA_PMT_LIST_ONLY, CA_PMT_CMD_OK_DESCRAMBLING, pmt.data(),
                          static_cast<int>(pmt.size()), body.data(), &size) != 0) {
        return std::nullopt;
    }
    body.resize(static_cast<size_t>(size));
    return decodeCaPmt(body);
}

using CaPmtCaptureTest = tavello::test::CaptureTest;

// StreamsOf reads the section independently of the host's formatter, so an error in the formatter
// cannot hide in the expected value.
TEST_F(CaPmtCaptureTest, EveryStreamIsKeptAndEveryOtherDescriptorDropped) {
    for (const auto &[file, pid] : CapturePmtPids()) {
        const std::vector<Bytes> sections = CapturePmtSections(file, pid);
        EXPECT_FALSE(sections.empty()) << file << " PID " << pid;
        for (const Bytes &pmt : sections) {
            const std::optional<CaPmtRecord> caPmt = CaPmtOf(pmt);
            ASSERT_TRUE(caPmt) << file << " PID " << pid;
            EXPECT_EQ(CA_PMT_LIST_ONLY, caPmt->listManagement);
            EXPECT_EQ((pmt[3] << 8) | pmt[4], caPmt->programNumber);
            // The whole byte is compared, including the reserved bits and current_next_indicator
            // beside the version.
            EXPECT_EQ(pmt[5], caPmt->versionByte);
            EXPECT_FALSE(caPmt->program.cmdId) << "the captures carry no CA descriptor";
            std::vector<Stream> streams;
            for (const auto &stream : caPmt->streams) {
                streams.push_back({stream.streamType, stream.pid});
                // The command id exists only where a loop has descriptors left, so here its
                // absence shows that all of them were dropped.
                EXPECT_FALSE(stream.loop.cmdId);
            }
            EXPECT_EQ(StreamsOf(pmt), streams) << file << " PID " << pid;
        }
    }
}

TEST_F(CaPmtCaptureTest, AddedCaAndScramblingDescriptorsFollowTheCommandId) {
    const std::vector<Bytes> sections = CapturePmtSections("tsduck-test/input/test-108.ts", 0x100);
    ASSERT_FALSE(sections.empty());
    // A CA descriptor: tag 0x09, length 4, CA system 0x0604, and E1 23, which is PID 0x123 behind
    // three reserved bits.
    const Bytes ca = {0x09, 0x04, 0x06, 0x04, 0xE1, 0x23};
    const Bytes scrambling = {0x65, 0x01, 0x01};
    const std::optional<CaPmtRecord> caPmt = CaPmtOf(WithDescriptors(sections[0], ca, scrambling));
    ASSERT_TRUE(caPmt);
    EXPECT_EQ(CA_PMT_CMD_OK_DESCRAMBLING, caPmt->program.cmdId);
    EXPECT_EQ(ca, caPmt->program.descriptors);
    ASSERT_FALSE(caPmt->streams.empty());
    // WithDescriptors extends the first stream only, so stream 0 is the one to look at.
    EXPECT_EQ(CA_PMT_CMD_OK_DESCRAMBLING, caPmt->streams[0].loop.cmdId);
    EXPECT_EQ(scrambling, caPmt->streams[0].loop.descriptors);
}

} // namespace
