// The tuner's answers through the real task "tuner" to the service
// information's listener: which of the scan, the zapper, the status monitors
// (recorded) and the signal store of the PSI/SI context gets each, in order.
#include "si_neighbour_standins.h"
#include "stick_app_standins.h"
#include "streamkit/section_builder.h"
#include "wait_until.h"

#include "psisi_context.h"
#include "runtime/sm.h"
#include "si/search.h"
#include "si/status_monitor.h"
#include "si/tuner_listener.h"
#include "si/zapper.h"
#include "stick/app/tuner.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

using streamkit::Bytes;

class TunerListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SM_Init();
        // Recorded posts outlive a test, and one left over would end a wait at once or spoil the
        // counts.
        clearPosts();
        SI_RegisterTunerListener();
        ASSERT_EQ(0, Tuner_Init());
    }

    // The message is only queued here and handled on the tuner's own task, so a test has to wait
    // for a post before it reads any result.
    static void answer(uint32_t command, const Bytes &data) {
        ASSERT_EQ(1, TUNER_SendMsg(command, data.data(), static_cast<uint32_t>(data.size())));
    }
};

TEST_F(TunerListenerTest, ALockAnswerGoesToTheScanThenTheZapperThenSetsTheLockedFlag) {
    const Bytes locked = {0, 0, 0, 0};
    answer(TUNER_CMD_LOCK_RSP, locked);
    // The flag is set last, so once its post is there, those to the scan and the zapper can be
    // read without another wait.
    ASSERT_TRUE(waitForPost(Neighbour::LockedFlag, [](const Post &) { return true; }));
    EXPECT_EQ(1u, postsTo(Neighbour::LockedFlag)[0].command);
    const auto scan = postsTo(Neighbour::Search);
    ASSERT_EQ(1u, scan.size());
    EXPECT_EQ(uint32_t{SEARCH_CMD_LOCK_RSP}, scan[0].command);
    EXPECT_EQ(locked, scan[0].data);
    const auto zapper = postsTo(Neighbour::Zapper);
    ASSERT_EQ(1u, zapper.size());
    EXPECT_EQ(uint32_t{ZAPPER_CMD_LOCK_STATUS}, zapper[0].command);
    EXPECT_EQ(locked, zapper[0].data);
}

TEST_F(TunerListenerTest, StatusAnswersGoToTheMonitorsAndOnlyWholeOnesStoreTheSignal) {
    // Neither value occurs in the answers below, so reading 11 and 22 again shows that the 15-byte
    // answer stored nothing.
    ASSERT_EQ(0, PSISI_SetCurSignal(11, 22));
    answer(TUNER_CMD_GET_STATUS_RSP, tunerStatus(1, 80, 70, 15));
    ASSERT_TRUE(waitForPost(Neighbour::Search, [](const Post &) { return true; }));
    uint8_t strength = 0;
    uint8_t quality = 0;
    PSISI_GetCurSignal(&strength, &quality);
    EXPECT_EQ(11, strength);
    EXPECT_EQ(22, quality);

    answer(TUNER_CMD_GET_LOCK_STATUS_RSP, tunerStatus(1, 60, 50));
    ASSERT_TRUE(waitForPost(Neighbour::Zapper, [](const Post &) { return true; }));
    PSISI_GetCurSignal(&strength, &quality);
    EXPECT_EQ(60, strength);
    EXPECT_EQ(50, quality);

    // Two answers but one post each: the signal status reached the scan and not the zapper, the
    // lock status the other way round.
    const auto scan = postsTo(Neighbour::Search);
    ASSERT_EQ(1u, scan.size());
    EXPECT_EQ(uint32_t{SEARCH_CMD_LOCK_TUNER_STATUS}, scan[0].command);
    EXPECT_EQ(tunerStatus(1, 80, 70, 15), scan[0].data);
    const auto zapper = postsTo(Neighbour::Zapper);
    ASSERT_EQ(1u, zapper.size());
    EXPECT_EQ(uint32_t{ZAPPER_CMD_TUNER_STATUS}, zapper[0].command);
    const auto monitor = postsTo(Neighbour::SignStatus);
    ASSERT_EQ(2u, monitor.size());
    EXPECT_EQ(uint32_t{MONITOR_ANSWER_SIGNAL_STATUS}, monitor[0].command);
    EXPECT_EQ(15u, monitor[0].data.size());
    EXPECT_EQ(uint32_t{MONITOR_ANSWER_LOCK_STATUS}, monitor[1].command);
}

} // namespace
} // namespace tavello::test
