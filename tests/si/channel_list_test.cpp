// The service lists: same-service, valid and listed rules, merges,
// invalidation by tuning, the monitor-list reconciliation and the
// host-control tune.
#include "psisi_context.h"
#include "runtime/event.h"
#include "runtime/sm.h"
#include "si/channel_list.h"
#include "si_neighbour_standins.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

using tavello::test::Neighbour;

constexpr uint32_t kFrequency = 650000;

// Builds a valid service without a channel number, which the listing rules accept for classes 1 to
// 3. The key holds network 8395, stream 61958, the service id, the tuner type and, last, the
// frequency. Fields not set here are zero, which also ends a short name.
dvb_service_t Service(uint16_t serviceId, uint32_t frequency = kFrequency,
                      uint8_t tunerType = TUNER_TYPE_DVBT2, uint8_t serviceClass = 1,
                      const std::string &name = "Name") {
    dvb_service_t service{};
    service.m_stService = ServiceKey{8395, 61958, serviceId, tunerType, 0, frequency};
    service.m_bIsVaild = 1;
    service.m_bSerType = serviceClass;
    service.m_bSerNameLen = static_cast<uint8_t>(name.size());
    std::memcpy(service.m_pbServiceName, name.data(), name.size());
    return service;
}

// Only frequency and tuner type are filled in; the other tuning fields stay zero.
TunerBaseParam Tuning(uint32_t frequency, uint8_t tunerType) {
    TunerBaseParam tuning{};
    tuning.m_dwFrequency = frequency;
    tuning.m_bTunerType = tunerType;
    return tuning;
}

// Starts each test with freshly initialised lists and no recorded posts. Both are shared by the
// whole process, so leftovers would change the counts that the tests check.
class ServiceLists : public ::testing::Test {
protected:
    void SetUp() override {
        SM_Init();
        tavello::test::clearPosts();
        ASSERT_EQ(CHANNEL_Init(), 0);
    }
    static void add(const dvb_service_t &service, enSerListType list = SER_LIST_ORIGINAL) {
        ASSERT_EQ(CHANNEL_UpdateServiceInfoToList(&service, list), 0);
    }
    // The index counts listed services only, so invalid, hidden or unlisted ones are skipped. On
    // failure the test is marked as failed and a zeroed record comes back, because a function with
    // a result cannot use ASSERT_.
    static dvb_service_t nth(uint16_t index) {
        dvb_service_t out{};
        EXPECT_EQ(CHANNEL_GetNextServiceInfoFromList(&out, index), 0);
        return out;
    }
};

TEST_F(ServiceLists, KeyWithFrequencyZeroMatchesAnyFrequencyOtherwiseFrequencyAndTypeMustAgree) {
    add(Service(1, 650000, TUNER_TYPE_DVBT2));
    dvb_service_t out{};
    struct Case {
        uint32_t frequency;
        uint8_t tunerType;
        int found;
    };
    // The first row finds the service although its tuner type differs: with frequency 0 the type
    // is not compared either. With a frequency given, a mismatch in one of the two is enough to
    // miss.
    for (const Case &c : {Case{0, TUNER_TYPE_DVBT, 0}, Case{650000, TUNER_TYPE_DVBT2, 0},
                          Case{650000, TUNER_TYPE_DVBT, -1}, Case{658000, TUNER_TYPE_DVBT2, -1}}) {
        const ServiceKey key{8395, 61958, 1, c.tunerType, 0, c.frequency};
        EXPECT_EQ(CHANNEL_ServiceInfoGet(&key, &out, SER_LIST_ORIGINAL), c.found)
            << c.frequency << "/" << int(c.tunerType);
        // The two calls answer differently: the lookup gives 0 or -1, the list test 1 or 0.
        EXPECT_EQ(CHANNEL_IsServiceInList(&key, SER_LIST_ORIGINAL), c.found == 0 ? 1 : 0);
    }
    // This key would match with its frequency of 0, so the -1 comes from the list number, which is
    // out of range.
    const ServiceKey key{8395, 61958, 1, 0, 0, 0};
    EXPECT_EQ(CHANNEL_ServiceInfoGet(&key, &out, static_cast<enSerListType>(3)), -1);
}

TEST_F(ServiceLists, MergeOfTheSameServiceKeepsItsPlaceAndReplacesTheWholeRecord) {
    add(Service(1));
    add(Service(2));
    add(Service(3));
    // Frequency 0 makes this record match the stored service 2 despite the other tuner type. The
    // class, number and visible flag are chosen so that the result is still listed and nth() can
    // reach it.
    dvb_service_t update = Service(2, 0, TUNER_TYPE_DVBT, 2, "Other name");
    update.m_bIsLcnValid = 1;
    update.m_bIsVisible = 1;
    update.m_dwLcn = 7;
    // Fills the provider name to its last byte, leaving no terminator; the length field alone says
    // where it ends.
    std::memset(update.m_pbProNetName, 'P', DVB_NAME_BYTES);
    update.m_bPrvdNameLen = DVB_NAME_BYTES;
    add(update);
    ASSERT_EQ(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL), 3);
    const dvb_service_t second = nth(1);
    // Compares the whole record: even the key is replaced, so the stored frequency becomes 0 as
    // well.
    EXPECT_EQ(std::memcmp(&second, &update, sizeof(update)), 0);
    EXPECT_EQ(nth(0).m_stService.m_dwServiceId, 1);
    EXPECT_EQ(nth(2).m_stService.m_dwServiceId, 3);
}

// Number and visible flag count only when the number is marked valid: the first row has neither
// and is listed, while "hidden" has number 3 but is not visible. Classes 1 and 3 are counted as
// television, class 2 as radio.
TEST_F(ServiceLists, OnlyValidVisibleNumberedServicesOfClassOneToThreeAreListed) {
    struct Case {
        const char *what;
        uint8_t serviceClass;
        uint8_t lcnValid, visible;
        uint16_t lcn;
        bool listed;
    };
    const Case cases[] = {
        {"tv without number", 1, 0, 0, 0, true}, {"radio numbered", 2, 1, 1, 5, true},
        {"hd tv numbered", 3, 1, 1, 9, true},    {"data service", 4, 0, 0, 0, false},
        {"not described", 0, 0, 0, 0, false},    {"number 0", 1, 1, 1, 0, false},
        {"hidden", 1, 1, 0, 3, false},
    };
    uint16_t id = 1;
    for (const Case &c : cases) {
        // The case's description serves as the service name, so a failed comparison names the rows
        // concerned.
        dvb_service_t service = Service(id++, kFrequency, TUNER_TYPE_DVBT2, c.serviceClass, c.what);
        service.m_bIsLcnValid = c.lcnValid;
        service.m_bIsVisible = c.visible;
        service.m_dwLcn = c.lcn;
        add(service);
    }
    std::vector<std::string> listed;
    for (uint16_t index = 0; index < CHANNEL_GetServiceCount(SER_LIST_ORIGINAL); ++index) {
        const dvb_service_t service = nth(index);
        listed.emplace_back(reinterpret_cast<const char *>(service.m_pbServiceName));
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"tv without number", "radio numbered", "hd tv numbered"}));
    EXPECT_EQ(CHANNEL_GetTVServiceCount(SER_LIST_ORIGINAL), 2);
    EXPECT_EQ(CHANNEL_GetAudioServiceCount(SER_LIST_ORIGINAL), 1);
    // The counts by frequency follow the same listing rules: all seven services share the
    // frequency, yet only three are counted.
    EXPECT_EQ(CHANNEL_GetServiceCountByFrequence(kFrequency, SER_LIST_ORIGINAL), 3);
    const TunerBaseParam tuning = Tuning(kFrequency, TUNER_TYPE_DVBT2);
    EXPECT_EQ(CHANNEL_GetTVServiceCountByTunerParam(&tuning, SER_LIST_ORIGINAL), 2);
}

TEST_F(ServiceLists, AnIndexEqualToTheCountGivesMinusOneAndLeavesTheOutputAlone) {
    add(Service(1));
    add(Service(2, 658000));
    // Filled with a service that is in no list, so that any write to the output would show.
    dvb_service_t out = Service(99);
    const dvb_service_t before = out;
    EXPECT_EQ(CHANNEL_GetNextServiceInfoFromList(&out, CHANNEL_GetServiceCount(SER_LIST_ORIGINAL)),
              -1);
    EXPECT_EQ(CHANNEL_GetNextServiceInfoFromListByFreq(
                  &out, 658000, CHANNEL_GetServiceCountByFrequence(658000, SER_LIST_ORIGINAL)),
              -1);
    EXPECT_EQ(std::memcmp(&out, &before, sizeof(out)), 0);
    // Here the index counts within one frequency: service 2 is second in the whole list but has
    // index 0 among those on 658000.
    EXPECT_EQ(CHANNEL_GetNextServiceInfoFromListByFreq(&out, 658000, 0), 0);
    EXPECT_EQ(out.m_stService.m_dwServiceId, 2);
}

TEST_F(ServiceLists, T2InvalidationTakesTheTypeZeroServicesOfItsFrequencyAndNothingElse) {
    add(Service(1, kFrequency, TUNER_TYPE_DVBT2));
    add(Service(2, kFrequency, TUNER_TYPE_DVBT));
    add(Service(3, 658000, TUNER_TYPE_DVBT2));
    add(Service(4, 658000, TUNER_TYPE_DVBT));
    const TunerBaseParam tuning = Tuning(kFrequency, TUNER_TYPE_DVBT2);
    // A DVB-T2 tuning takes both services on its frequency, the DVB-T one included; the two on
    // 658000 stay.
    ASSERT_EQ(CHANNEL_SetOrgServiceInvalidByTunerParam(&tuning), 0);
    EXPECT_EQ(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL), 2);
    EXPECT_EQ(nth(0).m_stService.m_dwServiceId, 3);
    EXPECT_EQ(nth(1).m_stService.m_dwServiceId, 4);
    // Invalid services keep their place and come back with the next merge.
    add(Service(2, kFrequency, TUNER_TYPE_DVBT));
    // Service 2 returns ahead of 3 and 4, to the place it always had. Service 1 is still invalid,
    // so nth() skips it and service 2 has index 0.
    EXPECT_EQ(nth(0).m_stService.m_dwServiceId, 2);
}

TEST_F(ServiceLists, PatPruningKeepsOnlyTheMonitorServicesTheNewPatListsOnTheCurrentTuning) {
    const TunerBaseParam tuning = Tuning(kFrequency, TUNER_TYPE_DVBT2);
    // The pruning gets no tuning as an argument; it goes by the current one, which must therefore
    // be set first.
    PSISI_SetCurTunerPara(&tuning);
    add(Service(1), SER_LIST_MONITOR);
    add(Service(2), SER_LIST_MONITOR);
    add(Service(3, 658000), SER_LIST_MONITOR);
    // Each entry is four bytes, program number then PID, high byte first. Service 2 is on the
    // current tuning but not among the entries and goes; service 3 is not among them either, but
    // stays because it is on another frequency.
    const uint8_t entries[] = {0x00, 0x01, 0x01, 0x00}; // program 1 on PID 0x100
    ASSERT_EQ(CHANNEL_FreeServiceInfoByPAT(entries, 1, 61958, 8395), 0);
    dvb_service_t out{};
    for (uint16_t id : {1, 3}) {
        EXPECT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(id, 8395, &out, SER_LIST_MONITOR), 0);
    }
    EXPECT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(2, 8395, &out, SER_LIST_MONITOR), -1);
}

TEST_F(ServiceLists, MonitorListAsksForAnUpdateOnlyWhenItDiffersFromTheOriginalList) {
    const TunerBaseParam tuning = Tuning(kFrequency, TUNER_TYPE_DVBT2);
    PSISI_SetCurTunerPara(&tuning);
    EXPECT_EQ(CHANNEL_IsMonitorListNeedUpdateToOriginalList(), 0); // both empty

    // Class 4 keeps this service out of the listed ones, but it still counts when the two lists
    // are compared.
    dvb_service_t unlisted = Service(9, kFrequency, TUNER_TYPE_DVBT2, 4);
    add(unlisted, SER_LIST_MONITOR);
    EXPECT_EQ(CHANNEL_IsMonitorListNeedUpdateToOriginalList(), 1); // original list empty

    // Both lists now hold the same two services, so no update is needed.
    add(unlisted);
    add(Service(1));
    add(Service(1), SER_LIST_MONITOR);
    EXPECT_EQ(CHANNEL_IsMonitorListNeedUpdateToOriginalList(), 0);

    // Merges into the existing monitor record, so the lists differ in the name alone.
    add(Service(1, kFrequency, TUNER_TYPE_DVBT2, 1, "Renamed"), SER_LIST_MONITOR);
    EXPECT_EQ(CHANNEL_IsMonitorListNeedUpdateToOriginalList(), 1);
    ASSERT_EQ(CHANNEL_UpdateMonitorListServiceInfoToOriginalList(), 0);
    EXPECT_EQ(CHANNEL_IsMonitorListNeedUpdateToOriginalList(), 0);
    // Service 9 was stored first but is not listed, so index 0 is service 1.
    EXPECT_STREQ(reinterpret_cast<const char *>(nth(0).m_pbServiceName), "Renamed");
}

TEST_F(ServiceLists, AnInvalidMonitorRecordMovesAKnownServiceToItsNewStreamAndNumber) {
    // Service 5 is the only one that ties stream 8465 to a frequency. The moved record has none of
    // its own, so the 658000 expected below can only come from here.
    dvb_service_t other = Service(5, 658000);
    other.m_stService.m_dwTsId = 8465;
    add(other);
    add(Service(1));
    // Built by hand instead of with Service() to leave the valid flag at 0. It carries only what
    // changes: the new stream and the number 12.
    dvb_service_t moved{};
    moved.m_stService = ServiceKey{8395, 8465, 1, 0, 0, 0};
    moved.m_bIsLcnValid = 1;
    moved.m_dwLcn = 12;
    add(moved, SER_LIST_MONITOR);
    ASSERT_EQ(CHANNEL_UpdateMonitorListServiceInfoToOriginalList(), 0);
    dvb_service_t out{};
    ASSERT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(1, 8395, &out, SER_LIST_ORIGINAL), 0);
    EXPECT_EQ(out.m_stService.m_dwTsId, 8465);
    EXPECT_EQ(out.m_stService.m_dwFrqn, 658000u);
    EXPECT_EQ(out.m_dwLcn, 12);
    EXPECT_EQ(out.m_bIsLcnValid, 1);
}

// Atomic because the callback may run on another thread while the test polls the counter.
std::atomic<int> g_forceTuneEvents{0};
ServiceKey g_forceTuneKey{};

// Copies the key before raising the counter, so a test that sees the new count also sees the key.
// A payload of another size is counted but not copied.
void recordForceTune(uint32_t, uint32_t, void *, void *payload, uint32_t length) {
    if (length == sizeof(ServiceKey)) {
        std::memcpy(&g_forceTuneKey, payload, sizeof(ServiceKey));
    }
    ++g_forceTuneEvents;
}

TEST_F(ServiceLists, HostControlTuneSwitchesOnlyToAServiceOfTheOriginalList) {
    ASSERT_EQ(EVENT_Init(), 0);
    // The listener has to be registered before the tunes below, or their event would pass unseen.
    ASSERT_EQ(
        EVENT_RegisterNotifyCallback(recordForceTune, nullptr, EVENT_MODULE_UI, EVENT_FORCE_TUNE),
        0);
    tavello::test::TuneCallback tune = tavello::test::registeredTuneCallback();
    ASSERT_EQ(tune, &CHANNEL_ForceTune);
    add(Service(0x6F01, 474000, TUNER_TYPE_DVBT2));

    // The unknown service comes first, so by the time the event of the known one arrives this call
    // has already returned. Had it caused a switch, a second post would be found.
    tune(1, 8395, 61958, 0x6F02);
    tune(1, 8395, 61958, 0x6F01);
    ASSERT_TRUE(tavello::test::WaitUntil("one forced tune event",
                                         [] { return g_forceTuneEvents.load() == 1; }));
    const auto posts = tavello::test::postsTo(Neighbour::Zapper);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].command, 0u);
    ASSERT_EQ(posts[0].data.size(), sizeof(ServiceKey));
    ServiceKey sent{};
    std::memcpy(&sent, posts[0].data.data(), sizeof(sent));
    // The request names network, stream and service but no frequency, so 474000 shows that the key
    // was completed from the original list.
    EXPECT_EQ(sent.m_dwFrqn, 474000u);
    EXPECT_EQ(sent.m_dwServiceId, 0x6F01);
    // The zapper and the event listener must get the same key, byte for byte.
    EXPECT_EQ(std::memcmp(&sent, &g_forceTuneKey, sizeof(sent)), 0);
}

} // namespace
