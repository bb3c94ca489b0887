// Scrambling analysis: when a chunk marks a stream scrambled or clear, and
// when the fan-out stops copying chunks for it.
#include "demux_recorder.h"
#include "runtime/event.h"
#include "runtime/sm_task.h"
#include "stick/link/analysis.h"
#include "stick/link/decoder_bridge.h"
#include "stick/link/ts_dispatch.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

constexpr uint16_t kVideoPid = 0x0200;
constexpr uint16_t kAudioPid = 0x0201;

// The handler is called directly and not through the event bus, so the new stream list is in force
// when this returns. The list is filled without a bound check; the tests pass two PIDs at most.
void StartDecoding(std::vector<uint32_t> pids) {
    EsList list{};
    for (uint32_t pid : pids) {
        list.entries[list.count++] = {1, pid, 0x02};
    }
    ANALYSIS_OnDecoderStart(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_START, nullptr, &list,
                            sizeof list);
}

// Runs the analysis on the test's own thread, so its result can be read right after the call.
void Analyse(const Bytes &chunk) {
    ANALYSIS_ProcessChunk(chunk.data(), static_cast<uint32_t>(chunk.size()));
}

class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, SM_Init()); }
};

TEST_F(AnalysisTest, SixScrambledPacketsInAChunkMarkTheStreamScrambled) {
    ASSERT_EQ(0, ANALYSIS_Init());
    StartDecoding({kVideoPid, kAudioPid});
    // The two numbers are the scrambled and the clear packets of the chunk. Six of a kind decide
    // for a stream, and five scrambled ones do not mark it.
    Analyse(ScrambledChunk(kVideoPid, 5, 0));
    EXPECT_EQ(1, ANALYSIS_IsDone()); // five leave the stream as it was

    StartDecoding({kVideoPid, kAudioPid});
    EXPECT_EQ(0, ANALYSIS_IsDone());
    Analyse(ScrambledChunk(kVideoPid, 6, 0));
    EXPECT_EQ(0, ANALYSIS_IsDone());
    // Marks are kept for each stream: fifty clear audio packets do not help the video stream, and
    // the analysis is done only when six clear video packets arrive.
    Analyse(ScrambledChunk(kAudioPid, 0, 50)); // the video stream stays marked
    EXPECT_EQ(0, ANALYSIS_IsDone());
    Analyse(ScrambledChunk(kVideoPid, 0, 6));
    EXPECT_EQ(1, ANALYSIS_IsDone());
}

TEST_F(AnalysisTest, FinishedAnalysisClearsTheStopFlagAndUpdatesDoNotRestartIt) {
    ASSERT_EQ(0, ANALYSIS_Init());
    StartDecoding({kVideoPid});
    EsList list{};
    ANALYSIS_OnDecoderStop(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_STOP, nullptr, &list,
                           sizeof list);
    Analyse(ScrambledChunk(kVideoPid, 0, 6));
    EXPECT_EQ(1, ANALYSIS_IsDone());
    EXPECT_EQ(0, ANALYSIS_IsDecoderStopped());
    ANALYSIS_OnDecoderUpdate(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_UPDATE, nullptr, &list,
                             sizeof list);
    // An update with an empty list leaves the finished result alone; only a decoder start opens a
    // new analysis.
    EXPECT_EQ(1, ANALYSIS_IsDone());
}

TEST_F(AnalysisTest, ClearServiceEndsTheCopiesAfterTheFirstChunk) {
    ASSERT_EQ(1, TS_DispatchInit());
    auto copies = [] {
        TS_DispatchStats stats{};
        TS_GetDispatchStats(&stats);
        return stats.analysisCopies;
    };
    Bytes chunk = ScrambledChunk(kVideoPid, 0, 10);
    TS_DispatchChunk(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_TRUE(WaitUntil("the analysis of the scrambled chunk done",
                          [] { return ANALYSIS_IsDone() == 1; }));
    // The start sets the result back to not done before the next chunk goes out, so the wait below
    // cannot be met by the earlier analysis.
    StartDecoding({kVideoPid});
    TS_DispatchChunk(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_TRUE(
        WaitUntil("the analysis done while decoding", [] { return ANALYSIS_IsDone() == 1; }));
    for (int i = 0; i < 5; ++i) {
        TS_DispatchChunk(chunk.data(), static_cast<uint32_t>(chunk.size()));
    }
    // One copy was made before the decoder start and one after it. The five later chunks came when
    // the analysis was done and were not copied.
    EXPECT_EQ(2u, copies());
}

} // namespace
} // namespace tavello::test
