/*
 * Runs a channel scan scenario on a test clock that moves only when the helpers here move it.
 * start() has to come first, because it creates the rig and the two recorders that the other
 * members read through pointers. Commands enter by post(), and advanceUntil() then lets clock time
 * pass until the receiver has produced a result. Results come back as progress records, user
 * interface events or the saved list file, which listedServices() parses again.
 */
#include "scan_scenario.h"

#include "data_folder.h"
#include "quiet_threads.h"
#include "streamkit/ts_reader.h"

#include "channel_file.h"
#include "runtime/event.h"
#include "si/si_monitor.h"
#include "si/tuner_base_param.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tavello::test {

using namespace tavello::streamkit;

namespace {

// The upper 16 bits of the modulation field carry the PLP id; 0xFFFF there stands for no PLP, so
// the tuner is first asked which PLPs the frequency has.
constexpr uint32_t kNoPlpChosen = 0xFFFF0000u;
constexpr uint64_t kManualScanMs = 120000;
constexpr uint64_t kStepMs = 10;
// A thread that never waits cannot hold the clock for longer than this.
constexpr auto kQuietLimit = std::chrono::milliseconds(1000);

} // namespace

std::string ServiceName(const dvb_service_t &service) {
    return std::string(reinterpret_cast<const char *>(service.m_pbServiceName),
                       service.m_bSerNameLen);
}

const dvb_service_t *FindService(const std::vector<dvb_service_t> &services, uint16_t serviceId) {
    auto found = std::find_if(services.begin(), services.end(), [&](const dvb_service_t &s) {
        return s.m_stService.m_dwServiceId == serviceId;
    });
    return found != services.end() ? &*found : nullptr;
}

void ScanScenario::start(vstick::VirtualStickConfig config) {
    rig_ = new ReceiverRig(*clock_, std::move(config));
    // Both recorders are in place before the rig starts, so an event sent during start-up is
    // recorded too.
    ui_ = &UiTestController::install({EVENT_CHANNEL_NEED_UPDATE, EVENT_CHANNEL_UPDATE});
    progress_ = &ProgressRecorder::install();
    // A failed ASSERT leaves only this function; the test body that called start() still goes on.
    ASSERT_TRUE(rig_->start());
    ASSERT_EQ(0, SEARCH_Init());
    ASSERT_EQ(0, MONITOR_Psisi_Init());
}

void ScanScenario::TearDown() {
    // rig_ is still null when a test ended before start() created it.
    if (rig_ != nullptr) {
        rig_->device().unlock();
        os::WaitForOtherThreads(kQuietLimit);
    }
}

// The condition is tested before the first step, so one that already holds costs no clock time.
// With maxMs 500 there are 50 steps of 10 ms, then a last look at the condition.
bool ScanScenario::advanceUntil(const std::function<bool()> &condition, uint64_t maxMs) {
    for (uint64_t waited = 0; !condition(); waited += kStepMs) {
        if (waited >= maxMs) {
            return condition();
        }
        // The step wakes the stick's stream and transfers (their clock
        // watch); they run until they wait again.
        clock_->advanceInSteps(kStepMs, kStepMs);
        os::WaitForOtherThreads(kQuietLimit);
    }
    return true;
}

void ScanScenario::post(uint32_t command, const std::vector<uint8_t> &data) {
    ASSERT_EQ(1, SEARCH_SendCmd(command, data.empty() ? nullptr : data.data(),
                                static_cast<int>(data.size())));
}

// Only the newest record is compared: a percent that is overtaken within one step goes unseen, and
// a matching record left by an earlier scan ends the wait at once.
bool ScanScenario::waitForPercent(int percent, uint64_t maxMs) {
    return advanceUntil(
        [&] {
            const std::optional<SearchProgressInfo_t> last = progress_->last();
            return last && last->m_bPercent == percent;
        },
        maxMs);
}

void ScanScenario::manualScan(uint32_t frequencyKhz) {
    const TunerBaseParam tuning{frequencyKhz, 0, kNoPlpChosen, 8, TUNER_TYPE_DVBT2, 0};
    const auto *bytes = reinterpret_cast<const uint8_t *>(&tuning);
    post(SEARCH_CMD_MANUAL_LOCK, std::vector<uint8_t>(bytes, bytes + sizeof(tuning)));
    // The DVB-T2 answer, then the lock of the first PLP.
    ASSERT_TRUE(advanceUntil([&] { return rig_->lockCommands().size() >= 2; }));
    ASSERT_TRUE(advanceUntil([&] { return rig_->app().lockedFrequency().has_value(); }));
    // A condition that never holds makes this a plain wait of 500 ms, so false is the expected
    // result. It gives the lock's answer time to reach the scan before the start command.
    advanceUntil([] { return false; }, 500);
    post(SEARCH_CMD_MANUAL_START);
    ASSERT_TRUE(waitForPercent(100, kManualScanMs));
}

std::string ScanScenario::listFolder() {
    const std::string folder = DataFilePath("ChannelList/scan/");
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<dvb_service_t> ScanScenario::saveList() {
    const std::string folder = listFolder();
    const std::string file = folder + CHANNEL_FILE_NAME;
    // A file left by an earlier save would end the wait below at once, and the old list would be
    // read.
    std::filesystem::remove(file);
    post(SEARCH_CMD_SAVE_CHANNEL_LIST, std::vector<uint8_t>(folder.begin(), folder.end()));
    EXPECT_TRUE(advanceUntil([&] { return std::filesystem::exists(file); }, 5000));
    return listedServices(file);
}

void ScanScenario::confirmChannelUpdate(uint8_t answer) {
    // The counts run from start(), so this serves the first update of a scenario; a second call
    // would be satisfied by the earlier events.
    ASSERT_TRUE(advanceUntil([&] { return ui_->count(EVENT_CHANNEL_NEED_UPDATE) > 0; }, 60000));
    const uint8_t update = 1;
    ASSERT_EQ(1, MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_UPDATE_CONFIRM, &update, 1));
    ASSERT_TRUE(advanceUntil([&] { return ui_->count(EVENT_CHANNEL_UPDATE) > 0; }));
    EXPECT_EQ((std::vector<uint8_t>{answer}), ui_->events(EVENT_CHANNEL_UPDATE)[0].payload);
}

std::vector<dvb_service_t> ScanScenario::listedServices(const std::string &file) {
    const Bytes bytes = ReadFileBytes(file);
    std::vector<dvb_service_t> services;
    // Without this check the unsigned subtraction below would wrap around for a file shorter than
    // the header.
    if (bytes.size() < CHANNEL_FILE_HEADER_BYTES) {
        ADD_FAILURE() << file << " holds no header";
        return services;
    }
    EXPECT_EQ(0u, (bytes.size() - CHANNEL_FILE_HEADER_BYTES) % CHANNEL_ITEM_SERVICE_BYTES);
    size_t offset = CHANNEL_FILE_HEADER_BYTES;
    dvb_service_t service{};
    // The reader returns the bytes it used, and 0 ends the loop, both at the end of the data and
    // at an item it cannot read. The comparison of offset and size afterwards tells the two apart.
    while (uint32_t used = CHANNEL_GetServiceInfoFromBuff(
               &service, bytes.data() + offset, static_cast<uint32_t>(bytes.size() - offset))) {
        services.push_back(service);
        offset += used;
    }
    EXPECT_EQ(bytes.size(), offset);
    return services;
}

} // namespace tavello::test
