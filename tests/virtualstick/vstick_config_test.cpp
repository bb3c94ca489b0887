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
    fs::path folder =
        fs::path(::testing::TempDir()) / ("vstick-config-" + std::to_string(getpid()));
    fs::create_directories(folder / "streams");
    std::ofstream(folder / "streams" / "mux.ts") << std::string(188, '\x47');
    std::ofstream(folder / "stick.json") << json;
    return (folder / "stick.json").string();
}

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
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(0x29DF, config->vendorId);
    EXPECT_EQ(0x0280, config->productId);
    EXPECT_EQ(200u, config->resetMs);
    ASSERT_EQ(1u, config->multiplexes.size());
    const vstick::MultiplexConfig &mux = config->multiplexes[0];
    EXPECT_EQ(474000u, mux.frequencyKhz);
    EXPECT_EQ(24000000u, mux.bitrate);
    EXPECT_TRUE(mux.injectTime);
    EXPECT_EQ(1648879200, mux.time.utcStart.value_or(0));
    EXPECT_EQ(120, mux.time.offsetMinutes.value_or(0));
    EXPECT_EQ(3000u, mux.time.delayMs);
    EXPECT_EQ(1000u, mux.time.intervalMs);
    EXPECT_EQ(80, mux.strength);
    ASSERT_EQ(1u, mux.plps.size());
    EXPECT_EQ(1, mux.plps[0].id);
    EXPECT_EQ((fs::path(path).parent_path() / "streams" / "mux.ts").string(), mux.plps[0].tsPath);
}

// The faults a user of the program writes into the file, and the stick
// playing them by itself: out for a while, then back.
TEST(VirtualStickConfig, ReadsTheFaultsAndTheStickPlaysThem) {
    std::string json = kConfig;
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
    config->faults.resize(1);
    vstick::playFaults(device, config->faults);
    EXPECT_TRUE(WaitUntil([&] { return device->enumeration() == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return device->enumeration() != 0; }));

    json = kConfig;
    json.insert(json.rfind('}'), R"(, "faults": [{"after_ms": 30, "do": "explode"}])");
    EXPECT_FALSE(vstick::loadVirtualStickConfig(WriteConfig(json), &error));
    EXPECT_NE(std::string::npos, error.find("no known \"do\"")) << error;
}

TEST(VirtualStickConfig, RefusesUnusableFiles) {
    struct Case {
        const char *what;
        std::string json;
    };
    const Case cases[] = {
        {"not JSON", "{ multiplexes"},
        {"no bit rate",
         R"({"multiplexes": [{"frequency_khz": 474000, "plps": [{"id": 0, "ts": "a.ts"}]}]})"},
        {"no PLP", R"({"multiplexes": [{"frequency_khz": 474000, "bitrate": 1000}]})"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_FALSE(vstick::loadVirtualStickConfig(WriteConfig(c.json), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(vstick::loadVirtualStickConfig("/nonexistent/stick.json", &error));
}

TEST(UsbBackendChoice, VirtualStickVariableSelectsThePluggedVirtualStick) {
    setenv("TAVELLO_VIRTUAL_STICK", WriteConfig(kConfig).c_str(), 1);
    vstick::registerVirtualUsbBackend();
    usb::Backend &backend = usb::currentBackend();
    ASSERT_NE(nullptr, dynamic_cast<vstick::VirtualUsbBackend *>(&backend));
    usb::StickLocation where;
    ASSERT_TRUE(backend.findStick(&where));
    EXPECT_EQ(0x29DF, where.vendorId);
    EXPECT_EQ(0x0280, where.productId);
    EXPECT_EQ(512, where.outPacketSize);
}

TEST(UsbBackendChoice, UnusableVirtualStickFallsBackToLibusb) {
    setenv("TAVELLO_VIRTUAL_STICK", "/nonexistent/stick.json", 1);
    vstick::registerVirtualUsbBackend();
    EXPECT_NE(nullptr, dynamic_cast<usb::Libusb01Backend *>(&usb::currentBackend()));
}

TEST(UsbBackendChoice, WithoutTheVariableLibusbIsUsed) {
    unsetenv("TAVELLO_VIRTUAL_STICK");
    vstick::registerVirtualUsbBackend();
    EXPECT_NE(nullptr, dynamic_cast<usb::Libusb01Backend *>(&usb::currentBackend()));
}

} // namespace
} // namespace tavello::test
