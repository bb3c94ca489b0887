// Scenarios of the SI version monitor through the whole receiver: a
// multiplex is scanned and played, then its service information changes;
// the user interface confirms the update and the channel list is written
// again.
#include "scan_scenario.h"

#include "demo_multiplex.h"
#include "stored_file_notices.h"
#include "virtual_stick_fixture.h"

#include "channel_file.h"
#include "runtime/event.h"
#include "si/si_monitor.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavello::test {
namespace {

// A generated broadcast of two MPEG-2 services, mostly null packets, with
// NIT, SDT, CAT and time tables. A third into the file it drops its second
// service (PAT 18 to 19, NIT 0 to 1, SDT 10 to 11 and 12), at three
// quarters it brings it back (PAT 20, NIT 2, SDT 13 and 14). At one packet
// per millisecond the file lasts 19.2 s; at its loop point the versions fall
// back to the first ones.
const std::string kVersionCapture = "/streams/tsduck-test/input/test-103.ts";
constexpr uint16_t kKeptServiceId = 1;
constexpr uint16_t kDroppedServiceId = 2;

class SiVersionScenario : public ScanScenario {};

TEST_F(SiVersionScenario, RenamedServiceIsOfferedAndTheListRewrittenAfterConfirmation) {
    start(DemoStickConfig());
    manualScan(demo::kFrequencyKhz);
    ASSERT_EQ(2u, saveList().size());
    rig_->switchTo(DemoService().m_stService);
    ASSERT_TRUE(
        advanceUntil([] { return MONITOR_PsisiGetState() == MONITOR_PSISI_RUNNING; }, 60000));
    advanceUntil([] { return false; }, 5000); // tables every 500 ms: all collected
    EXPECT_EQ(0u, ui_->count(EVENT_CHANNEL_NEED_UPDATE)) << "the scanned list already agreed";

    const std::string renamed = WriteDemoPlp0Stream("demo-plp0-sdt1.ts", 1, "Demo HD Neu");
    ASSERT_TRUE(rig_->device().replaceStream(demo::kFrequencyKhz, 0, renamed));
    confirmChannelUpdate();
    bool found = false;
    for (const dvb_service_t &service : listedServices(listFolder() + CHANNEL_FILE_NAME)) {
        found = found || (service.m_stService.m_dwServiceId == demo::kServiceId &&
                          ServiceName(service) == "Demo HD Neu");
    }
    EXPECT_TRUE(found) << "channellist.txt was not rewritten with the new name";
}

// The confirmed update cannot be written back: EVENT_CHANNEL_UPDATE answers
// 0, the failure is reported, and the file keeps the list it had. (The
// temporary file's name is taken by a folder: a read-only folder would not
// stop a privileged user.)
TEST_F(SiVersionScenario, AnUpdateWhoseSaveFailsIsReportedAndTheOldFileStays) {
    start(DemoStickConfig());
    manualScan(demo::kFrequencyKhz);
    ASSERT_EQ(2u, saveList().size());
    const std::string file = listFolder() + CHANNEL_FILE_NAME;
    const streamkit::Bytes saved = streamkit::ReadFileBytes(file);
    std::filesystem::create_directory(file + ".tmp");
    rig_->switchTo(DemoService().m_stService);
    ASSERT_TRUE(
        advanceUntil([] { return MONITOR_PsisiGetState() == MONITOR_PSISI_RUNNING; }, 60000));
    StoredFileNotices notices;
    const std::string renamed = WriteDemoPlp0Stream("demo-plp0-sdt1.ts", 1, "Demo HD Neu");
    ASSERT_TRUE(rig_->device().replaceStream(demo::kFrequencyKhz, 0, renamed));
    confirmChannelUpdate(0);
    EXPECT_EQ(streamkit::ReadFileBytes(file), saved);
    EXPECT_EQ(1u, notices.count({"channel list " + file + " could not be saved",
                                 "the file keeps the list saved before"}))
        << ::testing::PrintToString(notices.lines());
}

TEST_F(SiVersionScenario, ServiceDroppedByTheBroadcastIsInvalidAfterTheConfirmedUpdate) {
    const std::string capture = TAVELLO_TESTDATA + kVersionCapture;
    if (!std::filesystem::exists(capture)) {
        GTEST_SKIP() << "capture not found: " << capture;
    }
    start(OneMultiplexConfig(capture, kOnePacketPerMs));
    manualScan(kTestFrequencyKhz);
    const std::vector<dvb_service_t> scanned = saveList();
    ASSERT_EQ(2u, scanned.size()) << "the scan ran in the first third";
    const dvb_service_t *watched = FindService(scanned, kKeptServiceId);
    ASSERT_NE(nullptr, watched);
    const std::string file = listFolder() + CHANNEL_FILE_NAME;
    std::filesystem::remove(file);

    // The zapper tunes again: the capture starts over, its first versions
    // agree with the scan; a third into it the second service goes.
    rig_->switchTo(watched->m_stService);
    confirmChannelUpdate();
    ASSERT_TRUE(std::filesystem::exists(file)) << "channellist.txt was not written again";
    const std::vector<dvb_service_t> listed = listedServices(file);
    const dvb_service_t *kept = FindService(listed, kKeptServiceId);
    const dvb_service_t *dropped = FindService(listed, kDroppedServiceId);
    ASSERT_TRUE(kept != nullptr && dropped != nullptr);
    EXPECT_EQ("Srv_1", ServiceName(*kept));
    EXPECT_EQ(1, kept->m_bIsVaild);
    EXPECT_EQ(0, dropped->m_bIsVaild) << "the update did not take the dropped service away";
}

} // namespace
} // namespace tavello::test
