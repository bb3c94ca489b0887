// Scenario zap_switch: a channel switch through the whole receiver against
// the virtual stick playing the demo multiplex, with the stick's faults and
// the guide's first TOT held back.
#include "data_folder.h"
#include "demo_multiplex.h"
#include "guide_db_file.h"
#include "receiver_rig.h"
#include "si_neighbour_standins.h"
#include "streamkit/ts_packetiser.h"
#include "wait_until.h"

#include "ciresource/dt_clock.h"
#include "play/play.h"
#include "private_app.h"
#include "runtime/event.h"
#include "si/si_monitor.h"
#include "stick/link/decoder_bridge.h"
#include "stick/link/ts_chunk_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

namespace fs = std::filesystem;
using vstick::stick_tag::kLock;
using vstick::stick_tag::kLockStatus;
using vstick::stick_tag::kReset;

constexpr uint32_t kLockAnswerToScan = 3;

Bytes keyBytes(const ServiceKey &key) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&key);
    return Bytes(bytes, bytes + sizeof(key));
}

uint32_t modulationOf(const std::vector<uint8_t> &tuning) {
    uint32_t modulation = 0;
    std::memcpy(&modulation, tuning.data() + 8, sizeof(modulation));
    return modulation;
}

template <typename Record> Record recordOf(const std::vector<uint8_t> &bytes) {
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(sizeof(record), bytes.size()));
    return record;
}

class ZapSwitch : public ::testing::Test {
protected:
    void start(uint32_t timeDelayMs = 0) {
        // The rig's tasks call it until the process ends.
        rig_ = new ReceiverRig(*clock_, DemoStickConfig(timeDelayMs));
        ASSERT_TRUE(rig_->start());
        rig_->addService(DemoService());
    }

    // A switch starts the lock-status poll, whose first request goes out
    // before the tuning. A stick that has not locked yet answers "not
    // locked", and when that answer reaches the tuner before the tuning
    // does, the zapper tunes again on it and once more on the next locked
    // answer, as it should. The tests of a switch's own tunings keep the
    // poll unanswered until they are done with them.
    void holdLockStatusAnswers() {
        rig_->app().setAnswerControl(kLockStatus, {vstick::AnswerMode::None});
    }
    void answerLockStatus() { rig_->app().setAnswerControl(kLockStatus, {}); }

    size_t decoderStarts() { return rig_->events().count(EVENT_SET_DECODER_PLAY_START); }
    bool playsAgain(size_t startsBefore, uint64_t maxMs = 20000) {
        return rig_->advanceUntil([&] { return decoderStarts() > startsBefore; }, maxMs);
    }

    os::ScopedTestClock clock_;
    ReceiverRig *rig_ = nullptr;
};

TEST_F(ZapSwitch, ASwitchTunesOnceAndPlaysTheDemoService) {
    start();
    holdLockStatusAnswers();
    const uint8_t marker[kTsPacketSize] = {0x47, 0x1F, 0xFF, 0x10, 0xAB};
    TS_ChunkRingPut(marker, sizeof(marker)); // a chunk of before the switch
    const ServiceKey key = DemoService().m_stService;
    rig_->switchTo(key);
    ASSERT_TRUE(playsAgain(0));

    const auto locks = rig_->lockCommands();
    ASSERT_EQ(1u, locks.size());
    EXPECT_EQ(0u, modulationOf(locks[0])); // PLP 0, profile 0
    std::vector<uint8_t> chunk(0xBC00);
    uint32_t length = 0;
    ASSERT_EQ(0, TS_ChunkRingGet(&length, chunk.data()));
    EXPECT_NE(0, std::memcmp(marker, chunk.data(), sizeof(marker))) << "the ring was not flushed";

    // The CA PMT travels to the module through the CI stack on its own
    // tasks, so it may arrive after the decoder start.
    ASSERT_TRUE(rig_->advanceUntil([&] { return !rig_->cas().caPmts().empty(); }, 20000));
    const auto caPmts = rig_->cas().caPmts();
    EXPECT_EQ(demo::kServiceId, caPmts[0].programNumber);
    EXPECT_EQ(3, caPmts[0].listManagement);

    UiTestController &events = rig_->events();
    ASSERT_TRUE(events.waitForEvents(EVENT_SERVICE_PLAYING));
    EXPECT_EQ(keyBytes(key), events.events(EVENT_SERVICE_PLAYING)[0].payload);
    const auto list = recordOf<EsList>(events.events(EVENT_SET_DECODER_PLAY_START)[0].payload);
    ASSERT_EQ(2, list.count);
    EXPECT_EQ(demo::kVideoPid, list.entries[0].pid);
    EXPECT_EQ(0x24u, list.entries[0].streamType);
    EXPECT_EQ(demo::kGermanPid, list.entries[1].pid);
    ASSERT_TRUE(events.waitForEvents(EVENT_ES_MORE_INFO));
    const auto info = recordOf<MoreInfo_t>(events.events(EVENT_ES_MORE_INFO)[0].payload);
    ASSERT_GE(info.count, 2);
    EXPECT_EQ(8u, info.items[0].languageIndex);
    EXPECT_EQ(1u, info.items[1].languageIndex);

    // The SI version monitor is started right after the file is written.
    ASSERT_TRUE(waitForPost(Neighbour::Monitor, [](const Post &post) {
        return post.command == MONITOR_PSISI_CMD_START;
    }));
    std::ifstream file(DataFilePath("configfile.txt"), std::ios::binary);
    EXPECT_EQ(keyBytes(key), Bytes(std::istreambuf_iterator<char>(file), {}));
    EXPECT_FALSE(fs::exists(DataFilePath("configfile.txt.tmp")));
}

TEST_F(ZapSwitch, TunerErrorsAndALostMultiplexAreRecovered) {
    start();
    holdLockStatusAnswers();
    rig_->app().failNextLock(2);
    rig_->switchTo(DemoService().m_stService);
    ASSERT_TRUE(playsAgain(0));

    // Lock, reset, lock without a PLP, lock with the service's PLP.
    auto locks = rig_->lockCommands();
    ASSERT_EQ(3u, locks.size());
    EXPECT_EQ(1u, rig_->hostMessages(kReset));
    EXPECT_EQ(0xFFFF0000u, modulationOf(locks[1]));
    EXPECT_EQ(0u, modulationOf(locks[2]));
    const auto answers = postsTo(Neighbour::Search, kLockAnswerToScan);
    ASSERT_EQ(3u, answers.size());
    EXPECT_EQ((Bytes{0, 0, 0, 2}), answers[0].data);
    EXPECT_GT(answers[1].data.size(), 4u); // the DVB-T2 form with the multiplex's PLPs
    EXPECT_EQ((Bytes{0, 0, 0, 0}), answers[2].data);

    const size_t starts = decoderStarts();
    const size_t states = rig_->handedOnLockStates().size();
    rig_->app().loseLock(2);
    answerLockStatus();
    ASSERT_TRUE(playsAgain(starts));
    // A lock after each unlocked answer, and once more when it came back.
    EXPECT_GE(rig_->lockCommands().size(), locks.size() + 2);
    EXPECT_TRUE(
        rig_->advanceUntil([&] { return rig_->lockCommands().size() == locks.size() + 3; }, 5000));
    const auto seen = rig_->handedOnLockStates();
    EXPECT_EQ(1, std::count(seen.begin() + static_cast<long>(states), seen.end(), 0));
}

TEST_F(ZapSwitch, TheGuideWaitsForTheFirstTotThenStoresTheDemoService) {
    start(8000);
    rig_->switchTo(DemoService().m_stService);
    ASSERT_TRUE(playsAgain(0));
    rig_->advanceUntil([] { return false; }, 3000); // EIT sections every 500 ms, no TOT yet
    ASSERT_TRUE(ThreadsSettled("3 s of the band"));
    uint8_t offsetValid = 0;
    dt_get_local_time_offset(nullptr, &offsetValid);
    ASSERT_EQ(0, offsetValid) << "the TOT came too early for the test";
    GuideDbFile db;
    EXPECT_EQ(0, db.count("eit_pf_table"));
    EXPECT_EQ(0, db.count("eit_Schedule_table"));
    EXPECT_TRUE(rig_->guideChanges().empty());

    const auto changed = [&](uint32_t kind) {
        const auto changes = rig_->guideChanges();
        return std::any_of(changes.begin(), changes.end(), [&](const auto &change) {
            return change.kind == kind && change.info.m_wServiceId == demo::kServiceId &&
                   change.info.m_wTsId == demo::kTsId && change.info.m_wOnId == demo::kOnId;
        });
    };
    // Present and following, and two days of schedule in the window.
    EXPECT_TRUE(rig_->advanceUntil(
        [&] { return db.count("eit_pf_table") == 2 && db.count("eit_Schedule_table") == 24; },
        10000));
    EXPECT_TRUE(changed(1) && changed(2));
    EXPECT_EQ(24, db.count("eit_Schedule_content_table"));
}

} // namespace
} // namespace tavello::test
