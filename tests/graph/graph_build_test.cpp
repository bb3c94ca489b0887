// Building the graph: the video renderer in order of preference, the
// hardware-acceleration flag, and builds that fail.
#include "graph_fixture.h"

namespace {

using namespace tavello::test;
namespace dshow = tavello::dshow;

using GraphBuildTest = HevcAc3GraphFixture;

TEST_F(GraphBuildTest, VideoRendererFallsBackInOrderAndAudioPlaysWithoutAny) {
    struct Case {
        std::vector<const CLSID *> notRegistered;
        const CLSID *renderer; // null: none at all
    } cases[] = {
        {{}, &CLSID_VideoMixingRenderer9},
        {{&CLSID_VideoMixingRenderer9}, &CLSID_VideoMixingRenderer7},
        {{&CLSID_VideoMixingRenderer9, &CLSID_VideoMixingRenderer7}, &CLSID_VideoRendererDefault},
        {{&CLSID_VideoMixingRenderer9, &CLSID_VideoMixingRenderer7, &CLSID_VideoRendererDefault},
         nullptr},
    };
    // Each row lists its full set of missing classes, so the marks are cleared and the graph
    // released at the end of a round. The DirectShow object itself is reused by the next Build.
    for (const Case &c : cases) {
        for (const CLSID *clsid : c.notRegistered) {
            DS_SetClassNotRegistered(*clsid, true);
        }
        ASSERT_EQ(S_OK, Build());
        // The result is kept and not asserted at once, because the row without any renderer makes
        // no claim about it; there only the running state, the connected sound and the
        // notification count.
        HRESULT started = Start(kHevcAc3Service);
        dshow::GraphView view = View();
        EXPECT_EQ(State_Running, view.state);
        const dshow::FilterView *audio = view.Find(CLSID_DSoundRender);
        ASSERT_NE(nullptr, audio);
        EXPECT_TRUE(audio->pins[0].connected);
        if (c.renderer != nullptr) {
            EXPECT_EQ(S_OK, started);
            const dshow::FilterView *video = view.Find(*c.renderer);
            ASSERT_NE(nullptr, video) << dshow::GuidToString(*c.renderer);
            EXPECT_TRUE(video->pins[0].connected);
            EXPECT_EQ(0, Notifications());
        } else {
            // The count runs from SetUp over all rows. It is exactly 1 here because the three rows
            // before added none.
            EXPECT_EQ(1, Notifications());
        }
        graph->ReleaseGraph();
        DS_ClearClassNotRegistered();
    }
}

TEST_F(GraphBuildTest, HardwareAccelerationPicksTheEnhancedRendererOnlyAtBuildTime) {
    // With the enhanced renderer missing, the build falls back to the mixing renderer 9. The
    // decoder option is still 1, so it follows the flag and not the renderer that was found.
    DS_SetClassNotRegistered(CLSID_EnhancedVideoRenderer, true);
    ASSERT_EQ(S_OK, Build(1));
    ASSERT_EQ(S_OK, Start(kHevcAc3Service));
    EXPECT_NE(nullptr, View().Find(CLSID_VideoMixingRenderer9));
    EXPECT_EQ(1, FakeConfigValue(CLSID_HEVCDecoder, HEVC_HARDWARE_ACCELERATION));
    // The second half needs a new graph: the class is made available again and Build runs once
    // more with the same flag.
    graph->ReleaseGraph();
    DS_ClearClassNotRegistered();

    ASSERT_EQ(S_OK, Build(1));
    ASSERT_EQ(S_OK, Start(kHevcAc3Service));
    EXPECT_NE(nullptr, View().Find(CLSID_EnhancedVideoRenderer));
    EXPECT_EQ(nullptr, View().Find(CLSID_VideoMixingRenderer9));
}

TEST_F(GraphBuildTest, FlagChangedLaterOnlyChangesTheHevcOptionAtTheNextStart) {
    ASSERT_EQ(S_OK, Build(0));
    ASSERT_EQ(S_OK, Start(kHevcAc3Service));
    EXPECT_EQ(0, FakeConfigValue(CLSID_HEVCDecoder, HEVC_HARDWARE_ACCELERATION));
    EXPECT_EQ(1, FakeConfigValue(CLSID_HEVCDecoder, HEVC_DEMULTIPLEXER_MODE));
    EXPECT_EQ(0, FakeConfigValue(CLSID_HEVCDecoder, HEVC_ERROR_CONCEALMENT));
    // Returns 1 when the call changes the flag and 0 when the flag already had that value.
    EXPECT_EQ(1, SetHardwareAcceleration(1));
    EXPECT_EQ(0, SetHardwareAcceleration(1));
    // Starts again on the same graph, without a Build in between. The decoder option goes from 0
    // to 1, while the renderer chosen for flag 0 stays.
    ASSERT_EQ(S_OK, Start(kHevcAc3Service));
    EXPECT_EQ(1, FakeConfigValue(CLSID_HEVCDecoder, HEVC_HARDWARE_ACCELERATION));
    EXPECT_NE(nullptr, View().Find(CLSID_VideoMixingRenderer9));
    EXPECT_EQ(nullptr, View().Find(CLSID_EnhancedVideoRenderer));
}

TEST_F(GraphBuildTest, DemuxOptionsAreSetAndCommittedOnce) {
    ASSERT_EQ(S_OK, Build());
    // Read straight after Build, so the options must be in place before any start.
    EXPECT_EQ(1, FakeConfigValue(CLSID_MCPushDemux, DEMUX_OPTION_1));
    EXPECT_EQ(1, FakeConfigValue(CLSID_MCPushDemux, DEMUX_OPTION_2));
    EXPECT_EQ(0, FakeConfigValue(CLSID_MCPushDemux, DEMUX_OPTION_3));
    // The log is shared with the fakes, so it is read under their mutex. One commit has to cover
    // all the options.
    std::lock_guard<std::mutex> lock(FakeMutex());
    EXPECT_EQ(1, FakeLog().commits);
}

TEST_F(GraphBuildTest, AFailedBuildLeavesNoGraph) {
    // One class is missing in each round. Whichever it is, its error must come back from Build and
    // no partly built graph may remain.
    for (const CLSID *missing : {&CLSID_FilterGraph, &CLSID_MCPushDemux, &CLSID_DSoundRender}) {
        DS_SetClassNotRegistered(*missing, true);
        EXPECT_EQ(REGDB_E_CLASSNOTREG, Build()) << dshow::GuidToString(*missing);
        EXPECT_FALSE(graph->HasGraph());
        DS_ClearClassNotRegistered();
    }
    // The same DirectShow object must still be able to build after three failures.
    EXPECT_EQ(S_OK, Build());
    EXPECT_TRUE(graph->HasGraph());
}

} // namespace
