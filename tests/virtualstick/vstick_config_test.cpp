// The virtual stick's configuration file and the backend choice by
// TAVELLO_VIRTUAL_STICK.
#include "fault_schedule.h"
#include "libusb01_backend.h"
#include "usb_backend_choice.h"
#include "virtual_stick_fixture.h"
#include "virtual_usb_backend.h"
#include "vstick_config.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tavello::test {
namespace {

namespace fs = std::filesystem;

// A configuration file in a folder of its own; its path.
std::string WriteConfig(const std::string &json) {
    // The folder name holds the process id, so test programs running side by side do not overwrite
    // each other's files. Within one process each call writes the same stick.json again, so a path
    // returned earlier then leads to the newer text. Load a configuration before writing the next
    // one.
    fs::path folder =
        fs::path(::testing::TempDir()) / ("vstick-config-" + std::to_string(getpid()));
    fs::create_directories(folder / "streams");
    // 188 bytes are the length of one transport stream packet and 0x47 is its sync byte. Both
    // streams are temporaries that close at the end of their statement, so the files are complete
    // on disk before the path is returned.
    std::ofstream(folder / "streams" / "mux.ts") << std::string(188, '\x47');
    std::ofstream(folder / "stick.json") << json;
    return (folder / "stick.json").string();
}

// Written as a user would write it: the ids are hexadecimal texts, the other numbers plain ones.
// It has no reset_ms, so the first test can also check the value used when that key is left out.
const char *kConfig = R"({
  "identity": {"vid": "0x29DF", "pid": "0x0280"},
  "info": "K1##V1.2-105##M7##0001E240",
  "multiplexes": [
    {"frequency_khz": 474000, "system": "T2", "bandwidth_mhz": 8,
     "plps": [{"id": 1, "profile": 0, "ts": "streams/mux.ts"}],
     "strength": 80, "quality": 70, "bitrate": 24000000, "inject_time": true,
     "time": {"utc_start": "2022-04-02T06:00:00Z", "offset_minutes": 120, "delay_ms": 3000,
              "interval_ms": 1000}}
  ]
})";

TEST(VirtualStickConfig, ReadsIdentityAndMultiplexTableWithPathsBesideTheFile) {
    std::string path = WriteConfig(kConfig);
    std::string error;
    std::optional<vstick::VirtualStickConfig> config = vstick::loadVirtualStickConfig(path, &error);
    // The test stops here when loading fails, because the lines below dereference the optional;
    // the loader's error text then becomes the failure message.
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(0x29DF, config->vendorId);
    EXPECT_EQ(0x0280, config->productId);
    // kConfig does not name reset_ms, so 200 is the loader's own default.
    EXPECT_EQ(200u, config->resetMs);
    ASSERT_EQ(1u, config->multiplexes.size());
    const vstick::MultiplexConfig &mux = config->multiplexes[0];
    EXPECT_EQ(474000u, mux.frequencyKhz);
    EXPECT_EQ(24000000u, mux.bitrate);
    EXPECT_TRUE(mux.injectTime);
    // 2022-04-02T06:00:00Z is day 19084 since 1970, and 19084 * 86400 + 21600 gives 1648879200.
    // With value_or(0) a time that was not read fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(1648879200, mux.time.utcStart.value_or(0));
    EXPECT_EQ(120, mux.time.offsetMinutes.value_or(0));
    EXPECT_EQ(3000u, mux.time.delayMs);
    EXPECT_EQ(1000u, mux.time.intervalMs);
    EXPECT_EQ(80, mux.strength);
    ASSERT_EQ(1u, mux.plps.size());
    EXPECT_EQ(1, mux.plps[0].id);
    // The file says "streams/mux.ts"; the expected path starts at the folder of stick.json, so the
    // result does not depend on the working directory of the test.
    EXPECT_EQ((fs::path(path).parent_path() / "streams" / "mux.ts").string(), mux.plps[0].tsPath);
}

// The faults a user of the program writes into the file, and the stick
// playing them by itself: out for a while, then back.
TEST(VirtualStickConfig, ReadsTheFaultsAndTheStickPlaysThem) {
    std::string json = kConfig;
    // The last closing brace of kConfig ends the outermost object. Text inserted before it,
    // starting with a comma, therefore becomes one more top-level member after "multiplexes".
    json.insert(json.rfind('}'), R"(, "faults": [
      {"after_ms": 30, "do": "unplug", "for_ms": 100},
      {"after_ms": 5000, "do": "replace_stream", "frequency_khz": 474000, "plp": 1,
       "ts": "streams/mux.ts"},
      {"after_ms": 6000, "do": "stall_write"}])");
    const std::string path = WriteConfig(json);
    std::string error;
    std::optional<vstick::VirtualStickConfig> config = vstick::loadVirtualStickConfig(path, &error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(3u, config->faults.size());
    EXPECT_EQ(vstick::FaultStep::Action::Unplug, config->faults[0].action);
    EXPECT_EQ(100u, config->faults[0].forMs);
    EXPECT_EQ(vstick::FaultStep::Action::ReplaceStream, config->faults[1].action);
    EXPECT_EQ((fs::path(path).parent_path() / "streams" / "mux.ts").string(),
              config->faults[1].tsPath);
    EXPECT_EQ(vstick::FaultStep::Action::StallWrite, config->faults[2].action);

    auto device = vstick::VirtualStickDevice::create(*config);
    device->plug();
    // Taken before the faults start, since the unplug is due after only 30 ms and the check below
    // compares against this first number.
    const uint32_t firstAppearance = device->enumeration();
    // Only the unplug is played: out after 30 ms and back 100 ms later. The other two steps are
    // due after 5 and 6 seconds and were needed only for the reading checks above.
    config->faults.resize(1);
    vstick::playFaults(device, config->faults);
    // Out and back: the stick appears under a new enumeration. (Its time
    // away may pass between two looks of a loaded machine.)
    EXPECT_TRUE(WaitUntil("the stick back under a new enumeration", [&] {
        // Read once into a local, so that both conditions judge the same moment. Zero counts as
        // the stick being away, and the old number as not yet unplugged; neither ends the wait.
        const uint32_t now = device->enumeration();
        return now != 0 && now != firstAppearance;
    }));
}

// What the stick made from the file reports, as the backend reads it: the
// stick's part, then the module's; empty when both read.
std::string ProblemOf(const std::string &path) {
    std::string error;
    // The module's loader runs only when the stick's loader has accepted the file, so the text
    // returned is that of the first loader to refuse. Both get the same path and error string, and
    // the result does not tell which of them complained.
    if (vstick::loadVirtualStickConfig(path, &error) &&
        vstick::loadModuleScriptConfig(path, &error)) {
        return {};
    }
    return error;
}

// A file with one multiplex; members are added at the top level, or
// replace the multiplex's.
std::string ConfigWith(const std::string &topMembers,
                       const std::string &muxMembers = R"("bitrate": 1000000)") {
    // Members given for the multiplex take the place of the default bit rate, so a case that is
    // not about a missing bit rate has to bring its own. The comma before the top-level members is
    // added only when there are some; without that check an empty text would leave a trailing
    // comma and every such case would fail as broken JSON.
    return R"({"multiplexes": [{"frequency_khz": 474000,
        "plps": [{"id": 0, "ts": "streams/mux.ts"}], )" +
           muxMembers + "}]" + (topMembers.empty() ? "" : ", " + topMembers) + "}";
}

// Every damage gives one line naming the file, the key and what is wrong;
// nothing is cast or clamped into range, and nothing falls back to a
// default.
TEST(VirtualStickConfig, DamagedFilesAreRefusedWithTheKeyNamed) {
    // One damaged file. The key is the text expected directly after the path, with its colon and
    // blank, or empty when the file as a whole is at fault; the last member is a part of the
    // message that may stand anywhere in it.
    struct Case {
        const char *what;
        std::string json;
        const char *key;
        const char *wrong;
    };
    // Some files have more than one thing to complain about, and the expected key then fixes which
    // is reported. The misspelt "bitrat" also leaves the bit rate missing, yet the unknown key is
    // expected. Out-of-range values lie beyond the width of their field: 0x12012 is 73746, above
    // 65535, and a PLP id of 300 is above 255.
    const Case cases[] = {
        {"not JSON", "{ \"multiplexes\": [\n  {\"frequency_khz\": }", "", "not JSON"},
        {"empty file", "", "", "empty file"},
        {"an array", "[1, 2]", "", "not a JSON object"},
        {"letters for a number", ConfigWith("", R"("bitrate": "fast")"),
         "multiplexes[0].bitrate: ", "expected a whole number, found \"fast\""},
        {"unknown action", ConfigWith(R"("faults": [{"after_ms": 30, "do": "explode"}])"),
         "faults[0].do: ", "unknown action \"explode\""},
        {"1e20 milliseconds", ConfigWith(R"("reset_ms": 1e20)"),
         "reset_ms: ", "1e+20 is out of range (0 to 4294967295)"},
        {"negative time", ConfigWith(R"("faults": [{"after_ms": -5, "do": "reset"}])"),
         "faults[0].after_ms: ", "-5 is out of range"},
        {"a fraction", ConfigWith("", R"("bitrate": 1000000, "bandwidth_mhz": 7.5)"),
         "multiplexes[0].bandwidth_mhz: ", "7.5 is not a whole number"},
        {"a PLP id beyond a byte",
         R"({"multiplexes": [{"frequency_khz": 474000, "bitrate": 1000,
             "plps": [{"id": 300, "ts": "streams/mux.ts"}]}]})",
         "multiplexes[0].plps[0].id: ", "300 is out of range (0 to 255)"},
        {"an identity beyond 16 bits", ConfigWith(R"("identity": {"vid": "0x12012"})"),
         "identity.vid: ", "out of range (0 to 65535)"},
        {"an object for the array", R"({"multiplexes": {"frequency_khz": 474000}})",
         "multiplexes: ", "expected an array, found an object"},
        {"a text for true or false", ConfigWith("", R"("bitrate": 1000, "inject_time": "yes")"),
         "multiplexes[0].inject_time: ", "expected true or false"},
        {"no bit rate", ConfigWith("", R"("strength": 80)"), "multiplexes[0].bitrate: ", "missing"},
        {"no stream", R"({"multiplexes": [{"frequency_khz": 474000, "bitrate": 1000,
             "plps": [{"id": 0}]}]})",
         "multiplexes[0].plps[0].ts: ", "missing"},
        {"no action", ConfigWith(R"("faults": [{"after_ms": 30}])"), "faults[0].do: ", "missing"},
        {"a replaced stream without its file",
         ConfigWith(R"("faults": [{"do": "replace_stream", "frequency_khz": 474000}])"),
         "faults[0].ts: ", "missing"},
        {"a misspelt key", ConfigWith("", R"("bitrat": 1000000)"),
         "multiplexes[0].bitrat: ", "unknown key"},
        {"a misspelt top-level key", ConfigWith(R"("fault": [])"), "fault: ", "unknown key"},
        {"no date", ConfigWith("", R"("bitrate": 1000, "time": {"utc_start": "yesterday"})"),
         "multiplexes[0].time.utc_start: ", "ISO 8601"},
        {"a date the TDT cannot carry",
         ConfigWith("", R"("bitrate": 1000, "time": {"utc_start": "2100-01-01T00:00:00Z"})"),
         "multiplexes[0].time.utc_start: ", "2038-04-22"},
        {"unknown system", ConfigWith("", R"("bitrate": 1000, "system": "S2")"),
         "multiplexes[0].system: ", "unknown system \"S2\""},
        {"module: negative delay", ConfigWith(R"("module_steps": {"sas": {"delay_ms": -1}})"),
         "module_steps.sas.delay_ms: ", "-1 is out of range"},
        {"module: unknown resource", ConfigWith(R"("module_steps": {"sas2": {}})"),
         "module_steps.sas2: ", "unknown key"},
        {"module: CA system id beyond 16 bits", ConfigWith(R"("ca_system_ids": ["0x0604", 70000])"),
         "ca_system_ids[1]: ", "70000 is out of range (0 to 65535)"},
        {"module: unknown menu kind", ConfigWith(R"("menus": {"main": {"kind": "form"}})"),
         "menus.main.kind: ", "unknown kind \"form\""},
        {"module: a number among the items",
         ConfigWith(R"("menus": {"main": {"kind": "menu", "items": ["a", 2]}})"),
         "menus.main.items[1]: ", "expected a text, found 2"},
    };
    for (const Case &c : cases) {
        // Each pass overwrites the file of the pass before, so the file has to be loaded before
        // the next case is written.
        const std::string path = WriteConfig(c.json);
        const std::string problem = ProblemOf(path);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the path and the key. A key that turns up later in the text
        // does not count.
        EXPECT_EQ(0u, problem.rfind(path + ": " + c.key, 0)) << c.what << ": " << problem;
        EXPECT_NE(std::string::npos, problem.find(c.wrong)) << c.what << ": " << problem;
        EXPECT_EQ(std::string::npos, problem.find('\n')) << c.what << ": " << problem;
    }
    const std::string missing = "/nonexistent/stick.json";
    EXPECT_EQ(missing + ": cannot be read (No such file or directory)", ProblemOf(missing));
    const std::string notJson = ProblemOf(WriteConfig(cases[0].json));
    EXPECT_NE(std::string::npos, notJson.find("at line 2, column ")) << notJson;
}

// Numbers as texts in any base, and the bounds themselves, still read.
TEST(VirtualStickConfig, ValuesAtTheirBoundsAndAsTextsAreRead) {
    // 2155593599 is the last second of 2038-04-22, the last day a 16-bit Modified Julian Date can
    // name: (65535 - 40587) * 86400 + 86399. The offset of -5999 minutes is 99 hours and 59
    // minutes. The bit rate and the reset time are both the largest 32-bit value, one given as a
    // text and one as a number.
    const std::string path = WriteConfig(ConfigWith(
        R"("identity": {"vid": "0xFFFF", "pid": 0}, "reset_ms": 4294967295,
           "faults": [{"after_ms": "0x10", "do": "unplug", "for_ms": 0}])",
        R"("bitrate": "4294967295", "strength": 255, "quality": 0,
           "time": {"utc_start": 2155593599, "offset_minutes": -5999})"));
    std::string error;
    const std::optional<vstick::VirtualStickConfig> config =
        vstick::loadVirtualStickConfig(path, &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(0xFFFF, config->vendorId);
    EXPECT_EQ(4294967295u, config->resetMs);
    EXPECT_EQ(4294967295u, config->multiplexes[0].bitrate);
    EXPECT_EQ(2155593599, config->multiplexes[0].time.utcStart.value_or(0));
    EXPECT_EQ(-5999, config->multiplexes[0].time.offsetMinutes.value_or(0));
    // The text "0x10" is read as hexadecimal, which gives 16; read as decimal it would give 10 or
    // be refused.
    EXPECT_EQ(16u, config->faults[0].afterMs);
}

TEST(UsbBackendChoice, VirtualStickVariableSelectsThePluggedVirtualStick) {
    // The variable belongs to the whole process and outlives the test, so each backend test sets
    // or clears it before registering. setenv copies the text, so the temporary path may go away
    // after the call.
    setenv("TAVELLO_VIRTUAL_STICK", WriteConfig(kConfig).c_str(), 1);
    std::string error;
    ASSERT_TRUE(vstick::registerVirtualUsbBackend(&error)) << error;
    usb::Backend &backend = usb::currentBackend();
    // The pointer form of dynamic_cast gives null for another backend, so a wrong choice becomes a
    // test failure and not an exception.
    ASSERT_NE(nullptr, dynamic_cast<vstick::VirtualUsbBackend *>(&backend));
    usb::StickLocation where;
    ASSERT_TRUE(backend.findStick(&where));
    // The ids are those of kConfig, which shows that the backend found the stick made from this
    // file. The packet size is no key of the file; it comes from the virtual stick.
    EXPECT_EQ(0x29DF, where.vendorId);
    EXPECT_EQ(0x0280, where.productId);
    EXPECT_EQ(512, where.outPacketSize);
}

// The program ends on the reason instead of waiting for a stick.
TEST(UsbBackendChoice, UnusableVirtualStickIsRefusedAtRegistration) {
    const std::string path = WriteConfig(ConfigWith(R"("faults": [{"do": "explode"}])"));
    setenv("TAVELLO_VIRTUAL_STICK", path.c_str(), 1);
    std::string error;
    EXPECT_FALSE(vstick::registerVirtualUsbBackend(&error));
    // The message has the same form as in the loader tests: path, key, reason.
    EXPECT_EQ(0u, error.rfind(path + ": faults[0].do: unknown action", 0)) << error;
    // After the refusal the current backend has to be the libusb one, not a virtual backend
    // without a usable stick.
    EXPECT_NE(nullptr, dynamic_cast<usb::Libusb01Backend *>(&usb::currentBackend()));
}

// A missing variable is no error: registration succeeds and libusb stays in use. The variable is
// cleared first because an earlier test in the same process may have set it.
TEST(UsbBackendChoice, WithoutTheVariableLibusbIsUsed) {
    unsetenv("TAVELLO_VIRTUAL_STICK");
    std::string error;
    ASSERT_TRUE(vstick::registerVirtualUsbBackend(&error)) << error;
    EXPECT_NE(nullptr, dynamic_cast<usb::Libusb01Backend *>(&usb::currentBackend()));
}

} // namespace
} // namespace tavello::test
