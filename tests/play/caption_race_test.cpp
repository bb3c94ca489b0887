// The zapper's ST_StopAllCaption against the play task's starts: however they
// interleave, at most one caption runs and its mode, recorded entry and PES
// filter slot agree.
#include "caption_fixture.h"
#include "pes_filter.h"
#include "play/caption/caption_mode.h"
#include "st_recorded_entries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace tavello::test {
namespace {

constexpr uint16_t kFirstPid = 0x0400;
constexpr uint16_t kPids = 4;

// The PIDs of the test that hold a PES filter slot.
std::vector<uint16_t> PidsWithSlots() {
    std::vector<uint16_t> held;
    for (uint16_t pid = kFirstPid; pid < kFirstPid + kPids; ++pid) {
        PesInfo *info = PES_PesInfoGetAndLockById(pid);
        if (info != nullptr) {
            EXPECT_NE(DEMUX_INVALID_HANDLE, info->filterHandle) << "slot without a filter";
            held.push_back(pid);
        }
        PES_PesInfoUnlock(info);
    }
    return held;
}

void ExpectConsistent(int round) {
    DvbSubtitleEntry entry = play::RecordedDvbSubtitle();
    std::vector<uint16_t> slots = PidsWithSlots();
    if (module_GetMode() == SUBTITLEBITMAP_MODE) {
        EXPECT_EQ(uint32_t{ES_KIND_DVB_SUBTITLE}, entry.es.kind) << "round " << round;
        EXPECT_EQ(std::vector<uint16_t>{entry.es.pid}, slots) << "round " << round;
    } else {
        EXPECT_EQ(uint32_t{DAFAULT_MODE}, module_GetMode()) << "round " << round;
        EXPECT_EQ(0u, entry.es.kind) << "round " << round;
        EXPECT_TRUE(slots.empty()) << "round " << round;
    }
}

using CaptionRace = CaptionTest;

TEST_F(CaptionRace, StopAllAgainstStartsLeavesOneConsistentCaption) {
    std::mt19937 random(12);
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        uint16_t pid = static_cast<uint16_t>(kFirstPid + round % kPids);
        std::atomic<bool> playDone{false};
        std::thread play([&] {
            ST_StartDvbSubtitle(SubtitleEntry(pid));
            ST_StartDvbSubtitle(SubtitleEntry(static_cast<uint16_t>(pid ^ 1)));
            playDone = true;
        });
        // The zapper switches again and again while the play task starts.
        std::thread zapper([&, seed = random()] {
            std::mt19937 pause(seed);
            while (!playDone) {
                ST_StopAllCaption();
                std::this_thread::sleep_for(std::chrono::microseconds(pause() % 200));
            }
        });
        play.join();
        zapper.join();
        ExpectConsistent(round);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace tavello::test
