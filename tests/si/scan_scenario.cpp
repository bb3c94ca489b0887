#include "scan_scenario.h"

#include "data_folder.h"
#include "ts_reader.h"

#include "channel_file.h"
#include "event.h"
#include "si_monitor.h"
#include "tuner_base_param.h"

#include <cstring>
#include <filesystem>

namespace tavello::test {

namespace {

constexpr uint32_t kNoPlpChosen = 0xFFFF0000u;
constexpr uint64_t kManualScanMs = 120000;

} // namespace

std::string ServiceName(const dvb_service_t &service) {
    return std::string(reinterpret_cast<const char *>(service.m_pbServiceName),
                       service.m_bSerNameLen);
}

void ScanScenario::start(vstick::VirtualStickConfig config) {
    rig_ = new ReceiverRig(*clock_, std::move(config));
    ui_ = &UiTestController::install(
        {EVENT_SEARCH_PROGRESS, EVENT_CHANNEL_NEED_UPDATE, EVENT_CHANNEL_UPDATE});
    ASSERT_TRUE(rig_->start());
    ASSERT_EQ(0, SEARCH_Init());
    ASSERT_EQ(0, MONITOR_Psisi_Init());
}

void ScanScenario::post(uint32_t command, const std::vector<uint8_t> &data) {
    ASSERT_EQ(1, SEARCH_SendCmd(command, data.empty() ? nullptr : data.data(),
                                static_cast<int>(data.size())));
}

std::vector<SearchProgressInfo_t> ScanScenario::progress() const {
    std::vector<SearchProgressInfo_t> records;
    for (const SeenEvent &event : ui_->events(EVENT_SEARCH_PROGRESS)) {
        SearchProgressInfo_t record{};
        EXPECT_EQ(sizeof(record), event.payload.size());
        std::memcpy(&record, event.payload.data(), std::min(sizeof(record), event.payload.size()));
        records.push_back(record);
    }
    return records;
}

bool ScanScenario::waitForPercent(int percent, uint64_t maxMs) {
    return rig_->advanceUntil(
        [&] {
            const auto records = progress();
            return !records.empty() && records.back().m_bPercent == percent;
        },
        maxMs);
}

void ScanScenario::manualScan(uint32_t frequencyKhz) {
    const TunerBaseParam tuning{frequencyKhz, 0, kNoPlpChosen, 8, TUNER_TYPE_DVBT2, 0};
    const auto *bytes = reinterpret_cast<const uint8_t *>(&tuning);
    post(SEARCH_CMD_MANUAL_LOCK, std::vector<uint8_t>(bytes, bytes + sizeof(tuning)));
    // The DVB-T2 answer, then the lock of the first PLP.
    ASSERT_TRUE(rig_->advanceUntil([&] { return rig_->lockCommands().size() >= 2; }));
    ASSERT_TRUE(rig_->advanceUntil([&] { return rig_->app().lockedFrequency().has_value(); }));
    rig_->advanceUntil([] { return false; }, 500);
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
    std::filesystem::remove(file);
    post(SEARCH_CMD_SAVE_CHANNEL_LIST, std::vector<uint8_t>(folder.begin(), folder.end()));
    EXPECT_TRUE(rig_->advanceUntil([&] { return std::filesystem::exists(file); }, 5000));
    return listedServices(file);
}

std::vector<dvb_service_t> ScanScenario::listedServices(const std::string &file) {
    const Bytes bytes = ReadFileBytes(file);
    std::vector<dvb_service_t> services;
    if (bytes.size() < CHANNEL_FILE_HEADER_BYTES) {
        ADD_FAILURE() << file << " holds no header";
        return services;
    }
    EXPECT_EQ(0u, (bytes.size() - CHANNEL_FILE_HEADER_BYTES) % CHANNEL_ITEM_SERVICE_BYTES);
    size_t offset = CHANNEL_FILE_HEADER_BYTES;
    dvb_service_t service{};
    while (uint32_t used = CHANNEL_GetServiceInfoFromBuff(
               &service, bytes.data() + offset, static_cast<uint32_t>(bytes.size() - offset))) {
        services.push_back(service);
        offset += used;
    }
    EXPECT_EQ(bytes.size(), offset);
    return services;
}

} // namespace tavello::test
