// Scenarios of the channel scan through the whole receiver against the
// virtual stick: the full band scan of the demo band, paused and continued,
// and the manual scan of the two-PLP demo multiplex, each ending in
// "channellist.txt".
#include "scan_scenario.h"

#include "demo_band_run.h"
#include "demo_multiplex.h"

#include "channel_file.h"
#include "si/tuner_base_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tavello::test {
namespace {

constexpr uint64_t kBandScanMs = 3600000;
constexpr uint8_t kPausePercent = 40;
// How long the tuner takes to answer a lock while the scan is to be paused.
constexpr uint32_t kTunerAnswerMs = 100;
// How long the user takes to answer whether to stop the scan.
constexpr uint64_t kUserThinksMs = 1000;

// The percents of the records in order, each once.
std::vector<int> PercentSteps(std::vector<SearchProgressInfo_t>::const_iterator begin,
                              std::vector<SearchProgressInfo_t>::const_iterator end) {
    std::vector<int> percents;
    for (auto record = begin; record != end; ++record) {
        if (percents.empty() || percents.back() != record->m_bPercent) {
            percents.push_back(record->m_bPercent);
        }
    }
    return percents;
}

// One band entry after the other from the percent on, then the final record.
std::vector<int> PercentsFrom(int percent) {
    std::vector<int> expected;
    for (; percent <= 96; percent += 2) {
        expected.push_back(percent);
    }
    expected.push_back(100);
    return expected;
}

uint32_t LockedKhz(const std::vector<uint8_t> &lockCommand) {
    TunerBaseParam tuning{};
    std::memcpy(&tuning, lockCommand.data(), std::min(sizeof(tuning), lockCommand.size()));
    return tuning.m_dwFrequency;
}

class DemoBandScan : public DemoBandTestOn<ScanScenario> {
protected:
    void scanBand() {
        std::string error;
        auto config = vstick::loadVirtualStickConfig(folder_ + "/stick.json", &error);
        ASSERT_TRUE(config) << error;
        start(*config);
        post(SEARCH_CMD_AUTO_LOCK);
        ASSERT_TRUE(waitForPercent(100, kBandScanMs));
    }

    // Every demo service once, as the scan found it.
    static void expectEveryDemoService(const std::vector<dvb_service_t> &listed) {
        size_t demoServices = 0;
        for (const BandPlp &plp : BandPlps()) {
            for (const demomux::DemoService &demo : plp.plp->services) {
                ++demoServices;
                const dvb_service_t *service = FindService(listed, demo.serviceId);
                ASSERT_NE(nullptr, service) << demo.name;
                EXPECT_EQ(demo.name, ServiceName(*service));
                EXPECT_EQ(demo.lcn, service->m_dwLcn) << demo.name;
                EXPECT_EQ(plp.plp->id, service->m_bPlpId) << demo.name;
                EXPECT_EQ(TUNER_TYPE_DVBT2, service->m_stService.m_bTunerType) << demo.name;
                EXPECT_EQ(plp.mux->frequencyKhz, service->m_stService.m_dwFrqn) << demo.name;
            }
        }
        EXPECT_EQ(demoServices, listed.size());
    }

    // The TV and radio services of the band, as a progress record counts
    // them.
    static std::pair<int, int> demoCounts() {
        std::pair<int, int> counts{0, 0};
        for (const BandPlp &plp : BandPlps()) {
            for (const demomux::DemoService &demo : plp.plp->services) {
                ++(demo.serviceType == demomux::kRadio ? counts.second : counts.first);
            }
        }
        return counts;
    }
};

TEST_F(DemoBandScan, FullScanReportsEveryBandEntryAndListsEveryDemoService) {
    scanBand();
    const std::vector<SearchProgressInfo_t> records = progress();
    EXPECT_EQ(PercentsFrom(0), PercentSteps(records.begin(), records.end()));
    EXPECT_EQ(0u, records.back().m_dwSearchFrqn);
    expectEveryDemoService(saveList());
}

// The user scans again over a saved list, cancels at 40 % and, asked
// whether to stop, says no.
TEST_F(DemoBandScan, ContinueAfterCancelToInitialGoesOnFromThePausedEntryOnTheSavedList) {
    scanBand();
    expectEveryDemoService(saveList());
    const std::string file = listFolder() + CHANNEL_FILE_NAME;

    rig_->app().setAnswerControl(vstick::stick_tag::kLock,
                                 {vstick::AnswerMode::Normal, kTunerAnswerMs});
    post(SEARCH_CMD_AUTO_LOCK);
    ASSERT_TRUE(waitForPercent(kPausePercent, kBandScanMs));
    // The record names the entry just scanned; the next one's lock is out.
    const uint32_t pausedKhz = progress().back().m_dwSearchFrqn + SEARCH_BAND_STEP_KHZ;
    post(SEARCH_CMD_CANCEL_TO_INIT);
    // Meanwhile the answer to the lock that was out comes and changes nothing.
    advanceUntil([] { return false; }, kUserThinksMs);
    std::filesystem::remove(file); // reloaded by now; the final record writes it again

    const size_t locks = rig_->lockCommands().size();
    const size_t records = progress().size();
    post(SEARCH_CMD_CONTINUE);
    ASSERT_TRUE(waitForPercent(100, kBandScanMs));
    ASSERT_GT(rig_->lockCommands().size(), locks);
    EXPECT_EQ(pausedKhz, LockedKhz(rig_->lockCommands()[locks]));
    const std::vector<SearchProgressInfo_t> all = progress();
    const SearchProgressInfo_t &resumed = all[records];
    EXPECT_EQ(kPausePercent, resumed.m_bPercent);
    EXPECT_EQ(pausedKhz, resumed.m_dwSearchFrqn);
    // The counts of the whole list: the saved one, reloaded at the cancel,
    // not the services found again before it.
    const std::pair<int, int> counts{resumed.m_wTvCount, resumed.m_wRadioCount};
    EXPECT_EQ(demoCounts(), counts);
    EXPECT_EQ(PercentsFrom(kPausePercent), PercentSteps(all.begin() + records, all.end()));
    ASSERT_TRUE(std::filesystem::exists(file)) << "the final record did not save the list";
    expectEveryDemoService(listedServices(file));
}

class DemoMultiplexScan : public ScanScenario {};

TEST_F(DemoMultiplexScan, ManualScanFindsTheServicesOfBothPlps) {
    start(DemoStickConfig());
    manualScan(demo::kFrequencyKhz);
    EXPECT_EQ(2, progress().back().m_wTvCount);

    const std::vector<dvb_service_t> saved = saveList();
    ASSERT_EQ(2u, saved.size());
    const dvb_service_t *first = FindService(saved, demo::kServiceId);
    const dvb_service_t *second = FindService(saved, demo::kPlp1ServiceId);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ("Demo HD", ServiceName(*first));
    EXPECT_EQ(0, first->m_bPlpId);
    EXPECT_EQ("Demo 2", ServiceName(*second));
    EXPECT_EQ(1, second->m_bPlpId);
    EXPECT_EQ(1, second->m_bProfileType);
}

TEST_F(DemoMultiplexScan, ManualScanKeepsPlp0WhenPlp1FailsToLock) {
    start(DemoStickConfig());
    rig_->app().failPlpLock(demo::kFrequencyKhz, 1);
    manualScan(demo::kFrequencyKhz);
    EXPECT_EQ(1, progress().back().m_wTvCount);

    const std::vector<dvb_service_t> saved = saveList();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ("Demo HD", ServiceName(saved[0]));
}

TEST_F(DemoMultiplexScan, T2AnswerForAnotherFrequencyLeavesTheEntryUnlocked) {
    start(DemoStickConfig());
    rig_->app().answerNextT2LockWith(demo::kFrequencyKhz + 8000, 8);
    post(SEARCH_CMD_AUTO_LOCK);
    ASSERT_TRUE(waitForPercent(100, kBandScanMs));
    EXPECT_EQ(0, progress().back().m_wTvCount);
    EXPECT_GE(rig_->lockCommands().size(), static_cast<size_t>(SEARCH_BAND_ENTRIES));
}

} // namespace
} // namespace tavello::test
