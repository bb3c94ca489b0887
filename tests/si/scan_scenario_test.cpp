// Scenarios of the channel scan through the whole receiver against the
// virtual stick: the full band scan of the demo band and the manual scan of
// the two-PLP demo multiplex, each ending in "channellist.txt".
#include "scan_scenario.h"

#include "demo_band_run.h"
#include "demo_multiplex.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavello::test {
namespace {

const dvb_service_t *FindService(const std::vector<dvb_service_t> &services, uint16_t serviceId) {
    auto found = std::find_if(services.begin(), services.end(), [&](const dvb_service_t &s) {
        return s.m_stService.m_dwServiceId == serviceId;
    });
    return found != services.end() ? &*found : nullptr;
}

class DemoBandScan : public DemoBandTestOn<ScanScenario> {};

TEST_F(DemoBandScan, FullScanReportsEveryBandEntryAndListsEveryDemoService) {
    std::string error;
    auto config = vstick::loadVirtualStickConfig(folder_ + "/stick.json", &error);
    ASSERT_TRUE(config) << error;
    start(*config);
    post(SEARCH_CMD_AUTO_LOCK);
    ASSERT_TRUE(waitForPercent(100, 3600000));

    std::vector<int> percents;
    for (const SearchProgressInfo_t &record : progress()) {
        if (percents.empty() || percents.back() != record.m_bPercent) {
            percents.push_back(record.m_bPercent);
        }
    }
    std::vector<int> expected;
    for (int percent = 0; percent <= 96; percent += 2) {
        expected.push_back(percent);
    }
    expected.push_back(100);
    EXPECT_EQ(expected, percents);
    EXPECT_EQ(0u, progress().back().m_dwSearchFrqn);

    const std::vector<dvb_service_t> saved = saveList();
    const std::vector<BandPlp> plps = BandPlps();
    size_t demoServices = 0;
    for (const BandPlp &plp : plps) {
        for (const demomux::DemoService &demo : plp.plp->services) {
            ++demoServices;
            const dvb_service_t *service = FindService(saved, demo.serviceId);
            ASSERT_NE(nullptr, service) << demo.name;
            EXPECT_EQ(demo.name, ServiceName(*service));
            EXPECT_EQ(demo.lcn, service->m_dwLcn) << demo.name;
            EXPECT_EQ(plp.plp->id, service->m_bPlpId) << demo.name;
            EXPECT_EQ(TUNER_TYPE_DVBT2, service->m_stService.m_bTunerType) << demo.name;
            EXPECT_EQ(plp.mux->frequencyKhz, service->m_stService.m_dwFrqn) << demo.name;
        }
    }
    EXPECT_EQ(demoServices, saved.size());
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
    ASSERT_TRUE(waitForPercent(100, 3600000));
    EXPECT_EQ(0, progress().back().m_wTvCount);
    EXPECT_GE(rig_->lockCommands().size(), static_cast<size_t>(SEARCH_BAND_ENTRIES));
}

} // namespace
} // namespace tavello::test
