// The CA PMTs of the captures' PMT sections against the CA PMT formatter
// of dvb-apps' EN 50221 library, with reserved bits masked. Where the two
// differ by design the difference is named: that library keeps only CA
// descriptors, while the host also keeps scrambling descriptors (0x65).
#include "capture_pmts.h"

#include "cas_ca_pmt.h"
#include "module_script_ca_support.h"

#include <libdvben50221/en50221_app_ca.h>
#include <libucsi/mpeg/section.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tavello::test::Bytes;
using tavello::test::CapturePmtPids;
using tavello::test::CapturePmtSections;
using tavello::test::CapturesFolder;
using tavello::test::WithDescriptors;
using tavello::vstick::CaPmtLoop;
using tavello::vstick::CaPmtRecord;
using tavello::vstick::decodeCaPmt;

void Swap16(uint8_t *bytes) {
    std::swap(bytes[0], bytes[1]);
}

// The library's CA PMT of a section. Its formatter takes the section in
// host byte order, as the library's parser leaves it. That parser is not
// used: Debian 12's build of it reads ES_info_length before swapping the
// bytes, and its inline helpers load 16-bit words from odd addresses. So
// the bytes are put in host order here, field by field as the parser
// would; the demultiplexer has checked the CRC.
std::optional<Bytes> ReferenceCaPmt(Bytes section) {
    uint8_t *bytes = section.data();
    const size_t end = ((((bytes[1] & 0x0F) << 8) | bytes[2]) + 3) - 4;
    size_t position = 12 + (((bytes[10] & 0x0F) << 8) | bytes[11]);
    if (end > section.size() || position > end) {
        return std::nullopt;
    }
    for (size_t field : {1, 3, 8, 10}) {
        Swap16(bytes + field);
    }
    while (position + 5 <= end) {
        const size_t esInfoLength = ((bytes[position + 3] & 0x0F) << 8) | bytes[position + 4];
        Swap16(bytes + position + 1);
        Swap16(bytes + position + 3);
        position += 5 + esInfoLength;
    }
    Bytes out(section.size() + 1024);
    const int size = en50221_ca_format_pmt(reinterpret_cast<mpeg_pmt_section *>(bytes), out.data(),
                                           static_cast<uint32_t>(out.size()), 0,
                                           CA_LIST_MANAGEMENT_ONLY, CA_PMT_CMD_ID_OK_DESCRAMBLING);
    if (size < 0) {
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(size));
    return out;
}

Bytes HostCaPmt(const Bytes &section) {
    Bytes out(section.size() + 1024);
    int size = static_cast<int>(out.size());
    EXPECT_EQ(0, cas_format_ca_pmt(CA_PMT_LIST_ONLY, CA_PMT_CMD_OK_DESCRAMBLING, section.data(),
                                   static_cast<int>(section.size()), out.data(), &size));
    out.resize(static_cast<size_t>(std::max(size, 0)));
    return out;
}

// A loop without its scrambling descriptors; an empty loop has no command id.
CaPmtLoop WithoutScrambling(const CaPmtLoop &loop) {
    CaPmtLoop kept;
    for (size_t at = 0; at + 2 <= loop.descriptors.size();) {
        const size_t end = std::min(loop.descriptors.size(), at + 2 + loop.descriptors[at + 1]);
        if (loop.descriptors[at] != 0x65) {
            kept.descriptors.insert(kept.descriptors.end(), loop.descriptors.begin() + at,
                                    loop.descriptors.begin() + end);
        }
        at = end;
    }
    if (!kept.descriptors.empty()) {
        kept.cmdId = loop.cmdId;
    }
    return kept;
}

// Equal up to the reserved bits (the decoder masks PIDs and lengths) and
// up to the host's scrambling descriptors.
void ExpectSameCaPmt(const Bytes &host, const Bytes &reference, const std::string &what) {
    const std::optional<CaPmtRecord> ours = decodeCaPmt(host);
    const std::optional<CaPmtRecord> theirs = decodeCaPmt(reference);
    ASSERT_TRUE(ours && theirs) << what;
    EXPECT_EQ(theirs->listManagement, ours->listManagement) << what;
    EXPECT_EQ(theirs->programNumber, ours->programNumber) << what;
    EXPECT_EQ(theirs->versionByte & 0x3F, ours->versionByte & 0x3F) << what;
    const CaPmtLoop program = WithoutScrambling(ours->program);
    EXPECT_EQ(theirs->program.cmdId, program.cmdId) << what;
    EXPECT_EQ(theirs->program.descriptors, program.descriptors) << what;
    ASSERT_EQ(theirs->streams.size(), ours->streams.size()) << what;
    for (size_t i = 0; i < ours->streams.size(); ++i) {
        const CaPmtLoop loop = WithoutScrambling(ours->streams[i].loop);
        EXPECT_EQ(theirs->streams[i].streamType, ours->streams[i].streamType) << what;
        EXPECT_EQ(theirs->streams[i].pid, ours->streams[i].pid) << what;
        EXPECT_EQ(theirs->streams[i].loop.cmdId, loop.cmdId) << what << " stream " << i;
        EXPECT_EQ(theirs->streams[i].loop.descriptors, loop.descriptors) << what;
    }
}

using CaPmtCrossCheckTest = tavello::test::CaptureTest;

TEST_F(CaPmtCrossCheckTest, CapturedSectionsGiveTheSameCaPmt) {
    for (const auto &[file, pid] : CapturePmtPids()) {
        for (const Bytes &pmt : CapturePmtSections(file, pid)) {
            const std::optional<Bytes> reference = ReferenceCaPmt(pmt);
            ASSERT_TRUE(reference) << file;
            ExpectSameCaPmt(HostCaPmt(pmt), *reference, file);
        }
    }
}

TEST_F(CaPmtCrossCheckTest, AddedDescriptorsDifferOnlyByTheScramblingDescriptor) {
    const std::vector<Bytes> sections = CapturePmtSections("tsduck-test/input/test-108.ts", 0x100);
    ASSERT_FALSE(sections.empty());
    const Bytes pmt = WithDescriptors(sections[0], {0x09, 0x04, 0x06, 0x04, 0xE1, 0x23},
                                      {0x65, 0x01, 0x01, 0x09, 0x04, 0x06, 0x04, 0xE1, 0x24});
    const std::optional<Bytes> reference = ReferenceCaPmt(pmt);
    ASSERT_TRUE(reference);
    const Bytes host = HostCaPmt(pmt);
    ExpectSameCaPmt(host, *reference, "test-108 with descriptors");
    EXPECT_EQ((Bytes{0x65, 0x01, 0x01, 0x09, 0x04, 0x06, 0x04, 0xE1, 0x24}),
              decodeCaPmt(host)->streams.at(0).loop.descriptors);
}

} // namespace
