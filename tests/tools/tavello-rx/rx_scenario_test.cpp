// The headless receiver as a process on the virtual stick playing the demo
// band, with the faults of the stick's configuration: a module whose SAS
// step comes late, a USB reset during playback, and a multiplex whose
// stream no longer carries the listed services; and a band made hours
// before it plays.
#include "demo_band_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavello::test {
namespace {

namespace fs = std::filesystem;

struct RxRun {
    int exitCode;
    std::string output;
};

// The demo band's stick.json with the members added at its end; the path of
// the new file beside it.
std::string StickWith(const std::string &band, const std::string &name,
                      const std::string &members) {
    std::ifstream in(fs::path(band) / "stick.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json.insert(json.rfind('}'), ", " + members);
    const fs::path path = fs::path(band) / name;
    std::ofstream(path) << json;
    return path.string();
}

RxRun RunRx(const std::string &stick, const std::string &data, const std::string &commands) {
    const std::string output =
        CommandOutput("TAVELLO_VIRTUAL_STICK='" + stick + "' '" + TAVELLO_RX_PROGRAM +
                      "' --data '" + data + "' " + commands + " 2>&1; echo \"exit $?\"");
    const size_t exitAt = output.rfind("exit ");
    const int code = exitAt == std::string::npos ? -1 : std::stoi(output.substr(exitAt + 5));
    return {code, output};
}

// Where the line starting with text begins, after from; npos when none.
size_t LineAt(const std::string &output, const std::string &text, size_t from = 0) {
    for (size_t at = output.find(text, from); at != std::string::npos;
         at = output.find(text, at + 1)) {
        if (at == 0 || output[at - 1] == '\n') {
            return at;
        }
    }
    return std::string::npos;
}

class RxScenario : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        band_ = MakeDemoBand(&error);
        ASSERT_FALSE(band_.empty()) << error;
        data_ = (fs::path(band_) / "data").string();
        fs::create_directories(data_);
    }
    void TearDown() override { RemoveDemoBand(band_); }

    std::string band_;
    std::string data_;
};

TEST_F(RxScenario, LateStickResetAndAStreamWithoutTheServiceAllGetAnAnswer) {
    // The module opens its SAS session 25 s late: the start's wait gives up
    // and says so, and the scan waits for the stick and scans the band.
    const std::string lateSas =
        StickWith(band_, "late-sas.json", R"("module_steps": {"sas": {"delay_ms": 25000}})");
    const RxRun scan = RunRx(lateSas, data_, "scan");
    EXPECT_EQ(0, scan.exitCode) << scan.output;
    EXPECT_NE(std::string::npos, LineAt(scan.output, "start: no stick ready after 20 s"))
        << scan.output;
    const size_t ready = LineAt(scan.output, "event 7 stick ready");
    ASSERT_NE(std::string::npos, ready) << scan.output;
    ASSERT_NE(std::string::npos, LineAt(scan.output, "event 0 scan 100%", ready)) << scan.output;

    // A switch, a USB reset of the stick, and a switch to the other service
    // of the same multiplex, which plays.
    const std::string plain = (fs::path(band_) / "stick.json").string();
    const RxRun zaps = RunRx(plain, data_, "zap 1 reset zap 2");
    const std::string &out = zaps.output;
    EXPECT_EQ(0, zaps.exitCode) << out;
    const size_t firstPlays = LineAt(out, "event 10 key 8468/257/4353");
    ASSERT_NE(std::string::npos, firstPlays) << out;
    const size_t readyAgain = LineAt(out, "event 7 stick ready", firstPlays);
    ASSERT_NE(std::string::npos, readyAgain) << "the reset: " << out;
    EXPECT_NE(std::string::npos, LineAt(out, "event 10 key 8468/257/4354", readyAgain)) << out;

    // The multiplex of services 1 and 2 now carries another stream: the
    // switch is answered with event 9, and the tool fails.
    const std::string replaced =
        StickWith(band_, "replaced.json",
                  R"("faults": [{"after_ms": 0, "do": "replace_stream", "frequency_khz": 490000,)"
                  R"( "plp": 0, "ts": "mux690-plp0.ts"}])");
    const RxRun second = RunRx(replaced, data_, "zap 1");
    EXPECT_EQ(1, second.exitCode) << second.output;
    EXPECT_NE(std::string::npos, LineAt(second.output, "event 9")) << second.output;
    EXPECT_EQ(std::string::npos, LineAt(second.output, "event 10")) << second.output;
}

// Guide seconds (local time, as the guide keeps it) of the computer's time.
int64_t LocalNow() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

// The tables of a band made three hours before it plays, as when the
// player has been left running since: every present programme of then has
// ended. The guide's present event of each service of the playing
// multiplex is the one running by the clock while the receiver ran.
TEST_F(RxScenario, PresentEventsOfABandMadeHoursAgoAreThoseOfTheClock) {
    const auto madeUtc = static_cast<int64_t>(time(nullptr)) - 3 * 3600;
    ASSERT_NE(std::string::npos, RunDemoMux(band_, madeUtc).find("demo_mux: demo band in"));
    const std::string stick = (fs::path(band_) / "stick.json").string();
    const RxRun scan = RunRx(stick, data_, "scan");
    ASSERT_EQ(0, scan.exitCode) << scan.output;

    const int64_t from = LocalNow();
    const RxRun guide = RunRx(stick, data_, "zap 1 guide");
    const int64_t to = LocalNow();
    ASSERT_EQ(0, guide.exitCode) << guide.output;
    // Services 1 and 2 share the multiplex that plays; their earliest
    // present/following row is the present event.
    for (const std::string service : {"1", "2"}) {
        SCOPED_TRACE("service " + service);
        const size_t line = LineAt(guide.output, "guide " + service + " now/next start ");
        ASSERT_NE(std::string::npos, line) << guide.output;
        unsigned long long start = 0;
        unsigned duration = 0;
        ASSERT_EQ(2, std::sscanf(guide.output.c_str() + line,
                                 "guide %*u now/next start %llu "
                                 "duration %u",
                                 &start, &duration));
        EXPECT_LE(static_cast<int64_t>(start), to) << guide.output;
        EXPECT_GT(static_cast<int64_t>(start + duration), from) << guide.output;
    }
}

} // namespace
} // namespace tavello::test
