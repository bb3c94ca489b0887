// The demo band through the receiver's own PSI/SI module, as the scan reads
// a frequency: the NIT's T2 delivery and logical channel descriptors, the
// SDT's names (one with an apostrophe), the PMTs and the TOT's offset.
#include "demo_band_run.h"
#include "psisi_fixture.h"
#include "streamkit/ts_reader.h"

#include "ciresource/dt_clock.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <tuple>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using demomux::DemoService;

constexpr uint32_t kSearchUpdateTuneParam = 10;

class DemoBandParsers : public DemoBandTestOn<PsisiTest> {
protected:
    // The band is made (and read) in Germany's time zone: the TOT's offset
    // is not 0.
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        DemoBandTestOn<PsisiTest>::SetUp();
        startTask();
    }

    void feedFile(const std::string &path) {
        for (const TsPacket &packet : ReadTsFile(path)) {
            Demux_ProcessPacket(kTsPacketSize, packet.data());
        }
        drain();
    }

    // The scan's order on a locked PLP: NIT and SDT (with the time tables
    // the guide starts), then the PAT and the PMTs of the stream.
    void scanPlp(const BandPlp &plp) {
        CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
        TunerBaseParam tuning{};
        tuning.m_dwFrequency = plp.mux->frequencyKhz;
        tuning.m_bBandwidth = 8;
        tuning.m_bTunerType = TUNER_TYPE_DVBT2;
        PSISI_SetCurTunerPara(&tuning);
        const PSISI_T2Para_t t2{plp.plp->id, 0, 1, 0};
        PSISI_SetCurT2Para(&t2);
        PSISI_SetCurSignal(80, 70);
        PSISI_SetPsisiTaskStatus(PSISI_STATUS_SEARCH);
        ASSERT_EQ(PSISI_StartNitFilter(0, 0x40), 0);
        ASSERT_EQ(PSISI_StartSdtFilter(0), 0);
        ASSERT_EQ(PSISI_StartTotFilter(), 0);
        feedFile(StreamOf(plp));
        PSISI_CloseAllTableFilter();
        ASSERT_EQ(PSISI_StartPatFilter(plp.plp->tsId), 0);
        for (const DemoService &service : plp.plp->services) {
            ASSERT_EQ(PSISI_StartPmtFilter(service.pmtPid, service.serviceId), 0);
        }
        feedFile(StreamOf(plp));
        PSISI_CloseAllTableFilter();
    }

    static dvb_service_t listed(const BandPlp &plp, const DemoService &service) {
        const ServiceKey key{demomux::TheDemoBand().originalNetworkId,
                             plp.plp->tsId,
                             service.serviceId,
                             TUNER_TYPE_DVBT2,
                             0,
                             plp.mux->frequencyKhz};
        dvb_service_t record{};
        EXPECT_EQ(CHANNEL_ServiceInfoGet(&key, &record, SER_LIST_ORIGINAL), 0) << service.name;
        return record;
    }
};

// Service classes: 1 television, 2 radio, 3 HD television.
uint8_t ClassOf(uint8_t serviceType) {
    return serviceType == demomux::kHevcTelevision ? 3 : serviceType == demomux::kRadio ? 2 : 1;
}

TEST_F(DemoBandParsers, EveryServiceIsListedWithItsNameNumberPlpAndClass) {
    std::vector<std::string> names;
    for (const BandPlp &plp : BandPlps()) {
        scanPlp(plp);
        for (const DemoService &service : plp.plp->services) {
            const dvb_service_t record = listed(plp, service);
            EXPECT_EQ(record.m_bIsVaild, 1) << service.name;
            names.emplace_back(reinterpret_cast<const char *>(record.m_pbServiceName),
                               record.m_bSerNameLen);
            EXPECT_EQ(record.m_bSerType, ClassOf(service.serviceType)) << service.name;
            EXPECT_EQ(record.m_bIsLcnValid, 1) << service.name;
            EXPECT_EQ(record.m_bIsVisible, 1) << service.name;
            EXPECT_EQ(record.m_dwLcn, service.lcn) << service.name;
            EXPECT_EQ(record.m_bPlpId, plp.plp->id) << service.name;
        }
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Tavello Eins HD", "Tavello Zwei HD", "Tavello Drei HD",
                                        "Rock'n'Roll HD", "Tavello Klassik", "Radio Tavello"}));
}

TEST_F(DemoBandParsers, TheNitNamesEveryPlpStreamAsDvbT2OnItsBandPlanFrequency) {
    scanPlp(BandPlps().front());
    // Each round of the NIT sends one tuning entry per PLP stream: frequency
    // in units of 10 Hz as the descriptor carries it, bandwidth in MHz,
    // tuner type. The first round:
    const std::vector<Post> posts = postsTo(Neighbour::Search, kSearchUpdateTuneParam);
    ASSERT_GE(posts.size(), 4u);
    std::multiset<std::tuple<uint32_t, uint8_t, uint8_t>> entries;
    for (size_t i = 0; i < 4; ++i) {
        TunerBaseParam entry{};
        ASSERT_EQ(posts[i].data.size(), sizeof(entry));
        std::memcpy(&entry, posts[i].data.data(), sizeof(entry));
        entries.emplace(entry.m_dwFrequency, entry.m_bBandwidth, entry.m_bTunerType);
    }
    const std::multiset<std::tuple<uint32_t, uint8_t, uint8_t>> expected = {
        {49000000, 8, TUNER_TYPE_DVBT2},
        {59400000, 8, TUNER_TYPE_DVBT2},
        {59400000, 8, TUNER_TYPE_DVBT2},
        {69000000, 8, TUNER_TYPE_DVBT2}};
    EXPECT_EQ(entries, expected);
    for (const BandPlp &plp : BandPlps()) {
        EXPECT_EQ((plp.mux->frequencyKhz - 474000) % 8000, 0u) << "not a channel of the band plan";
    }
}

TEST_F(DemoBandParsers, TheTotSetsTheOffsetOfTheLocalTimeZone) {
    dt_set_local_time_offset(-999, 0);
    scanPlp(BandPlps().back());
    int16_t minutes = 0;
    uint8_t valid = 0;
    dt_get_local_time_offset(&minutes, &valid);
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(minutes, local.tm_gmtoff / 60);
}

} // namespace
} // namespace tavello::test
