// Scenario guide_real_eit: the virtual stick loops a real capture with its
// EIT schedule, TOT injected from the capture's own day with the German
// offset of +120 minutes, while the receiver plays one of its services. The
// stored guide is compared with what a small walker of our own reads from
// the capture.
#include "eit_walker.h"
#include "guide_db_file.h"
#include "receiver_rig.h"
#include "streamkit/ts_reader.h"
#include "virtual_stick_fixture.h"

#include "si/epg_time.h"
#include "si/tuner_base_param.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint16_t kOnId = 8395;
constexpr int64_t kOffsetSeconds = 120 * 60;
constexpr int kMaxLoops = 5;
// The capture plays for many seconds per loop: the clock moves in steps of
// the application timers' tick, each once the receiver has handled what the
// step before brought (a step's packets wait in the stick's queues).
constexpr uint64_t kLoopStepMs = 100;

struct Capture {
    const char *file;
    uint16_t tsId;
    uint16_t serviceId; // in the original list, switched to
    int64_t utcStart;   // of the injected time tables
    int32_t year, month, day;
    size_t services;
    bool genres; // content descriptors in the schedule
};

// TOT from 2022-04-02 06:00 UTC.
const Capture k7070{"dvbttelevizor/TestingDVBTDriverManagerData_7070.ts",
                    8465,
                    16657,
                    1648879200,
                    2022,
                    4,
                    2,
                    18,
                    true};
// TOT from 2021-09-26 06:00 UTC.
const Capture kPid18{"dvbttelevizor/MPEGTSAnalyzator_TestData_PID_18.ts",
                     61958,
                     782,
                     1632636000,
                     2021,
                     9,
                     26,
                     14,
                     false};

// One stored short-event row: start, language, name.
using NameRow = std::tuple<std::string, std::string, std::string>;

class GuideRealEit : public ::testing::Test {
protected:
    // Plays the capture with its service switched to; false (skipped) when
    // the capture is not there.
    bool play(const Capture &capture) {
        path_ = std::string(TAVELLO_TESTDATA) + "/streams/" + capture.file;
        if (!std::filesystem::exists(path_)) {
            return false;
        }
        vstick::VirtualStickConfig config = OneMultiplexConfig(path_, kOnePacketPerMs, true);
        config.multiplexes[0].time.utcStart = capture.utcStart;
        config.multiplexes[0].time.offsetMinutes = kOffsetSeconds / 60;
        rig_ = new ReceiverRig(*clock_, config); // its tasks call it until the process ends
        EXPECT_TRUE(rig_->start());
        dvb_service_t service{};
        service.m_stService = ServiceKey{
            kOnId, capture.tsId, capture.serviceId, TUNER_TYPE_DVBT2, 0, kTestFrequencyKhz};
        service.m_bIsVaild = 1;
        rig_->addService(service);
        rig_->switchTo(service.m_stService);
        loopMs_ = ReadTsFile(path_).size() + 10; // one packet a millisecond, time tables too
        windowStart_ = EPG_DateToSeconds(capture.year, capture.month, capture.day, 0, 0, 0);
        return true;
    }

    // One more loop of the capture, until the guide has written what it
    // got; the row count then.
    int loop() { return rig_->playIntoGuide(loopMs_, kLoopStepMs); }

    void loopUntilComplete() { rig_->playIntoGuideUntilComplete(loopMs_, kLoopStepMs, kMaxLoops); }

    // What the walker reads of the capture's schedule, by service (walked
    // once).
    const std::map<uint16_t, std::map<int64_t, WalkedEvent>> &walked() {
        if (walked_.empty()) {
            walked_ = ScheduleEventsOf(SectionsOfPid(ReadTsFile(path_), 0x12), kOffsetSeconds);
        }
        return walked_;
    }

    // What the walker reads for the service, inside the guide window.
    std::vector<NameRow> expectedNames(uint16_t serviceId) {
        std::vector<NameRow> rows;
        for (const auto &[start, event] : walked().at(serviceId)) {
            if (!insideWindow(start, event.duration)) {
                continue;
            }
            for (const auto &[language, name] : event.names) {
                rows.emplace_back(std::to_string(start), language, name);
            }
        }
        return rows;
    }

    std::vector<NameRow> storedNames(uint16_t serviceId) {
        std::vector<NameRow> rows;
        for (const GuideDbFile::Row &row : db().rows(
                 "select start_time, ISO_639_language_code, event_name from "
                 "eit_Schedule_short_event_table where service_id = '" +
                 std::to_string(serviceId) + "' order by cast(start_time as integer), rowid")) {
            rows.emplace_back(row.at(0).value_or(""), row.at(1).value_or(""),
                              row.at(2).value_or(""));
        }
        return rows;
    }

    int64_t windowEnd() const { return windowStart_ + EPG_GUIDE_WINDOW_SECONDS; }
    // Ends after the guide window's start and starts by its end.
    bool insideWindow(int64_t start, uint32_t duration) const {
        return start + duration > windowStart_ && start <= windowEnd();
    }

    // Rows of every service, none outside the window, no (service, start)
    // pair held twice, and genre rows where the capture has genres.
    void expectWholeGuide(const Capture &capture) {
        EXPECT_EQ(static_cast<int>(capture.services),
                  std::stoi(db().rows("select count(distinct service_id) from "
                                      "eit_Schedule_table")[0][0]
                                .value_or("0")));
        EXPECT_EQ(0, db().count("eit_Schedule_table",
                                "cast(start_time as integer) + cast(duration as integer) <= " +
                                    std::to_string(windowStart_) +
                                    " or cast(start_time as integer) > " +
                                    std::to_string(windowEnd())));
        EXPECT_TRUE(db().rows("select service_id, start_time from eit_Schedule_table group by "
                              "service_id, start_time having count(*) > 1")
                        .empty());
        EXPECT_EQ(capture.genres, db().count("eit_Schedule_content_table") > 0);
    }

    GuideDbFile &db() {
        static GuideDbFile &file = *new GuideDbFile;
        return file;
    }

    os::ScopedTestClock clock_;
    ReceiverRig *rig_ = nullptr;
    std::string path_;
    uint64_t loopMs_ = 0;
    int64_t windowStart_ = 0;
    std::map<uint16_t, std::map<int64_t, WalkedEvent>> walked_;
};

TEST_F(GuideRealEit, CzechT2MultiplexFillsTheGuideOfAllItsServices) {
    if (!play(k7070)) {
        GTEST_SKIP() << "capture not found: " << path_;
    }
    ASSERT_FALSE(HasFailure());
    loopUntilComplete();
    expectWholeGuide(k7070);
    const std::vector<NameRow> expected = expectedNames(k7070.serviceId);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, storedNames(k7070.serviceId));
    loop();
    EXPECT_EQ(expected, storedNames(k7070.serviceId));
}

TEST_F(GuideRealEit, EitOnlyCaptureIsStoredWholeWhileTheZapperWaitsForAPat) {
    if (!play(kPid18)) {
        GTEST_SKIP() << "capture not found: " << path_;
    }
    ASSERT_FALSE(HasFailure());
    loopUntilComplete();
    expectWholeGuide(kPid18);
    int inWindow = 0;
    for (const auto &[serviceId, events] : walked()) {
        EXPECT_EQ(expectedNames(serviceId), storedNames(serviceId)) << "service " << serviceId;
        for (const auto &[start, event] : events) {
            inWindow += insideWindow(start, event.duration) ? 1 : 0;
        }
    }
    const int stored = db().count("eit_Schedule_table");
    EXPECT_EQ(inWindow, stored);
    loop();
    EXPECT_EQ(stored, db().count("eit_Schedule_table"));
    EXPECT_EQ(0u, rig_->events().count(EVENT_SERVICE_PLAYING));
}

} // namespace
} // namespace tavello::test
