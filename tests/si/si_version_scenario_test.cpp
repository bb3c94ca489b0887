// Scenario of the SI version monitor through the whole receiver: the demo
// multiplex is scanned and played, then the broadcast renames its service
// with a new SDT version; the user interface confirms the update and the
// channel list is written again.
#include "scan_scenario.h"

#include "demo_multiplex.h"

#include "event.h"
#include "si_monitor.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

class SiVersionScenario : public ScanScenario {};

TEST_F(SiVersionScenario, RenamedServiceIsOfferedAndTheListRewrittenAfterConfirmation) {
    start(DemoStickConfig());
    manualScan(demo::kFrequencyKhz);
    ASSERT_EQ(2u, saveList().size());
    rig_->switchTo(DemoService().m_stService);
    ASSERT_TRUE(
        rig_->advanceUntil([] { return MONITOR_PsisiGetState() == MONITOR_PSISI_RUNNING; }, 60000));
    rig_->advanceUntil([] { return false; }, 5000); // tables every 500 ms: all collected
    EXPECT_EQ(0u, ui_->count(EVENT_CHANNEL_NEED_UPDATE)) << "the scanned list already agreed";

    const std::string renamed = WriteDemoPlp0Stream("demo-plp0-sdt1.ts", 1, "Demo HD Neu");
    ASSERT_TRUE(rig_->device().replaceStream(demo::kFrequencyKhz, 0, renamed));
    ASSERT_TRUE(
        rig_->advanceUntil([&] { return ui_->count(EVENT_CHANNEL_NEED_UPDATE) > 0; }, 30000));

    const uint8_t update = 1;
    ASSERT_EQ(1, MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_UPDATE_CONFIRM, &update, 1));
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_UPDATE));
    EXPECT_EQ((std::vector<uint8_t>{1}), ui_->events(EVENT_CHANNEL_UPDATE)[0].payload);
    bool found = false;
    for (const dvb_service_t &service : listedServices(listFolder() + "channellist.txt")) {
        found = found || (service.m_stService.m_dwServiceId == demo::kServiceId &&
                          ServiceName(service) == "Demo HD Neu");
    }
    EXPECT_TRUE(found) << "channellist.txt was not rewritten with the new name";
}

} // namespace
} // namespace tavello::test
