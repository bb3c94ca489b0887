// The PES filters: their slot table, and packets from the demultiplexer
// through the task "pes" into the caption module.
#include "caption_fixture.h"
#include "pes_filter.h"
#include "play/caption/subtitle_decoder.h"
#include "runtime/sm.h"
#include "stick/link/demux.h"
#include "streamkit/pes_builder.h"
#include "streamkit/ts_packetiser.h"
#include "subtitle_display_sets.h"
#include "trace_capture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint16_t kSubtitlePid = 0x0250;
constexpr uint32_t kPesTraceModule = 15;

// The slot is unlocked before the pointer is tested, so a failed lookup passes null to
// PES_PesInfoUnlock. Only the pointer's value is used after that, never the slot behind it.
bool HasSlot(uint16_t pid) {
    PesInfo *info = PES_PesInfoGetAndLockById(pid);
    PES_PesInfoUnlock(info);
    return info != nullptr;
}

void FeedDemux(const TsPackets &packets) {
    for (const TsPacket &packet : packets) {
        Demux_ProcessPacket(static_cast<uint32_t>(packet.size()), packet.data());
    }
}

// A 720 x 2 region in a display set padded with end-of-line codes to a PES
// of the largest size, 65,541 bytes.
Bytes LargestSubtitlePes(const OneRegionSet &set, uint64_t pts) {
    // The 16-bit PES_packet_length counts at most 65,535 bytes after the 6-byte start of the
    // packet: 6 + 65,535 = 65,541.
    constexpr size_t kLargest = 65541;
    std::vector<Bytes> segments = Segments(set);
    // The set is built once unpadded just to measure it. The object then grows by the difference,
    // one byte per code, so the second build lands exactly on kLargest. The unpadded size must not
    // exceed kLargest, because the unsigned subtraction would wrap.
    size_t size = dvbsub::SubtitlePes(pts, segments).size();
    dvbsub::Object object = LinesObject(set.pageId, set.depthCode, set.lines);
    object.top.insert(object.top.end(), kLargest - size, 0xF0);
    // This relies on Segments() putting the object data at index 3; any other order would
    // overwrite a different segment.
    segments[3] = dvbsub::ObjectData(object);
    return dvbsub::SubtitlePes(pts, segments);
}

class PesFilters : public CaptionTest {
protected:
    void SetUp() override {
        CaptionTest::SetUp();
        // Tests here synchronise on trace text from the PES task, so the level is set before any
        // of them starts a filter.
        sm_trace_set_level(kPesTraceModule, 8);
    }
};

TEST_F(PesFilters, EightSlotsAndNoMore) {
    for (uint16_t pid = 0x0200; pid < 0x0208; ++pid) {
        EXPECT_EQ(0, PES_StartPesFilter(pid, PES_TYPE_TELETEXT));
    }
    // The refused start also returns 0, so only the slot lookup can tell that the table was full.
    EXPECT_EQ(0, PES_StartPesFilter(0x0208, PES_TYPE_TELETEXT));
    EXPECT_FALSE(HasSlot(0x0208)) << "a ninth PID starts nothing";
    EXPECT_EQ(0, PES_ClosePesFilter(0x0999)) << "an unknown PID is ignored";
    for (uint16_t pid = 0x0200; pid < 0x0208; ++pid) {
        EXPECT_TRUE(HasSlot(pid));
        EXPECT_EQ(0, PES_ClosePesFilter(pid));
        EXPECT_FALSE(HasSlot(pid));
    }
}

TEST_F(PesFilters, SamePidTwiceRestartsItsFilterInOneSlot) {
    PES_StartPesFilter(0x0300, PES_TYPE_DVB_SUBTITLE);
    PES_StartPesFilter(0x0300, PES_TYPE_TELETEXT);
    PesInfo *info = PES_PesInfoGetAndLockById(0x0300);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(uint32_t{PES_TYPE_DVB_SUBTITLE}, info->dataType) << "the slot keeps its type";
    EXPECT_NE(DEMUX_INVALID_HANDLE, info->filterHandle);
    PES_PesInfoUnlock(info);
    // PIDs 0x0301 to 0x0307 fill the table beside 0x0300. Had the second start taken a slot of its
    // own, the last of them would find none.
    for (uint16_t pid = 0x0301; pid < 0x0308; ++pid) {
        PES_StartPesFilter(pid, PES_TYPE_TELETEXT);
        EXPECT_TRUE(HasSlot(pid)) << "seven more PIDs still find a slot";
    }
    PES_ClosePesFilter(0x0300);
    EXPECT_FALSE(HasSlot(0x0300));
    for (uint16_t pid = 0x0301; pid < 0x0308; ++pid) {
        PES_ClosePesFilter(pid);
    }
}

TEST_F(PesFilters, LargestPesReachesTheDecoderWhole) {
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid)));
    // The two PrimingPes(1) calls build separate temporaries, so both must have the same length.
    // They live until the decoder returns.
    ASSERT_EQ(0,
              tavello::caption::subtitle::DecodePesNow(PrimingPes(1).data(), PrimingPes(1).size()));
    OneRegionSet set;
    set.width = 720;
    set.lines = {std::vector<uint8_t>(720, 3), std::vector<uint8_t>(720, 1)};
    Bytes pes = LargestSubtitlePes(set, 90000);
    ASSERT_EQ(65541u, pes.size());
    // Capturing starts before the packets are fed, so the task cannot trace its line unseen.
    TraceCapture capture;
    TsPacketiser ts;
    FeedDemux(ts.Pes(kSubtitlePid, pes));
    ASSERT_TRUE(capture.waitFor("PES_task receive subtitle pes, stream_id=0xbd"));

    std::vector<TakenItem> items;
    ASSERT_TRUE(WaitUntil("a subtitle item taken", [&] {
        // Items are kept across polls, and the wait ends at the first poll that leaves the vector
        // non-empty.
        for (TakenItem &item : TakeAllItems()) {
            items.push_back(std::move(item));
        }
        return !items.empty();
    }));
    EXPECT_EQ(90000u, items[0].pts);
    EXPECT_EQ(10, items[0].item.m_wX);
}

TEST_F(PesFilters, PacketsNobodyWaitsForAreDropped) {
    TraceCapture capture;
    const Bytes pes = PesOfSize(100);
    // An unknown handle gives 0, unlike the malformed calls below, which give -1. The count of 3
    // covers just those: invalid handle, null data and zero length.
    EXPECT_EQ(0, ReceivePesCallback(0x0AAA0003, pes.data(), static_cast<uint32_t>(pes.size())))
        << "a handle that no slot holds";
    EXPECT_EQ(-1, ReceivePesCallback(DEMUX_INVALID_HANDLE, pes.data(), 100));
    EXPECT_EQ(-1, ReceivePesCallback(0x02500000, nullptr, 100));
    EXPECT_EQ(-1, ReceivePesCallback(0x02500000, pes.data(), 0));
    EXPECT_EQ(3u, capture.count("ReceivePesCallback()- invalid parameters. \r\n"));

    PES_StartPesFilter(0x0260, PES_TYPE_OTHER);
    TsPacketiser ts;
    FeedDemux(ts.Pes(0x0260, pes));
    // Waiting for the task's message trace first gives the absence check below a meaning;
    // otherwise it could pass simply because the task had not run.
    EXPECT_TRUE(capture.waitFor("PES_task()- recv msg type is 3.\r\n"));
    EXPECT_FALSE(capture.contains("PES_task receive"));
    PES_ClosePesFilter(0x0260);
}

} // namespace
} // namespace tavello::test
