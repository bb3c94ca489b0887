// Streams and configurations for tests that run the virtual stick. Header
// only: its users link the virtual stick themselves.
#ifndef TAVELLO_TEST_SUPPORT_VIRTUAL_STICK_FIXTURE_H
#define TAVELLO_TEST_SUPPORT_VIRTUAL_STICK_FIXTURE_H

#include "streamkit/ts_packetiser.h"
#include "virtual_stick_device.h"
#include "vstick_config.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace tavello::test {

using namespace tavello::streamkit;

inline constexpr uint32_t kTestFrequencyKhz = 474000;
// At this bit rate one 188-byte packet is due every millisecond.
inline constexpr uint32_t kOnePacketPerMs = 188 * 8 * 1000;

// Writes the packets to a file of the test's temporary folder; its path.
// Waits until the stick has seen count transfers on the endpoint.
inline bool WaitForTransfers(vstick::VirtualStickDevice &device, int endpoint, uint64_t count) {
    return WaitUntil(
        std::to_string(count) + " transfers on endpoint " + std::to_string(endpoint),
        [&] { return device.transferCount(endpoint) >= count; }, std::chrono::seconds(5));
}

inline std::string WriteTsFile(const std::string &name, const TsPackets &packets) {
    std::string path = ::testing::TempDir() + "vstick-" + std::to_string(getpid()) + "-" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const TsPacket &packet : packets) {
        file.write(reinterpret_cast<const char *>(packet.data()), packet.size());
    }
    return path;
}

// A stick with one multiplex of one PLP (id 0) playing tsPath.
inline vstick::VirtualStickConfig OneMultiplexConfig(const std::string &tsPath, uint32_t bitrate,
                                                     bool injectTime = false) {
    vstick::VirtualStickConfig config;
    vstick::MultiplexConfig mux;
    mux.frequencyKhz = kTestFrequencyKhz;
    mux.bitrate = bitrate;
    mux.injectTime = injectTime;
    mux.plps.push_back({0, 0, tsPath});
    config.multiplexes.push_back(mux);
    return config;
}

} // namespace tavello::test

#endif
