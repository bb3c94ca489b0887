// The virtual stick's configuration: its USB identity and the multiplex
// table it plays from (JSON, paths relative to the file).
#ifndef TAVELLO_VIRTUALSTICK_VSTICK_CONFIG_H
#define TAVELLO_VIRTUALSTICK_VSTICK_CONFIG_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavello::vstick {

struct PlpConfig {
    int id = 0;
    int profile = 0;
    // Absolute path of the transport stream the PLP plays.
    std::string tsPath;
};

// The time tables put into the played stream, as a broadcast would.
struct TimeInjection {
    // UTC seconds at the start of the playout, to which the position in the
    // played stream adds; none: the platform clock's time.
    std::optional<int64_t> utcStart;
    // Local time offset of the "DEU" entry of the TOT; none: the machine's
    // time zone at that moment.
    std::optional<int> offsetMinutes;
    // The first tables come this far into the playout, then every interval.
    uint32_t delayMs = 0;
    uint32_t intervalMs = 5000;
    // The stream's present/following tables are built again from its own
    // schedule for the time put in, so that they name the programmes
    // running then however old the stream is.
    bool presentFollowingFromSchedule = false;
};

struct MultiplexConfig {
    uint32_t frequencyKhz = 0;
    std::string system = "T2";
    uint32_t bandwidthMhz = 8;
    std::vector<PlpConfig> plps;
    int strength = 0;
    int quality = 0;
    uint32_t bitrate = 0;
    bool injectTime = false;
    TimeInjection time;
};

// A fault the stick plays by itself, so that a user of the program can
// reproduce it without a test: "faults": [{"after_ms": 30000, "do":
// "unplug", "for_ms": 2000}, ...], timed from the stick's first plug.
struct FaultStep {
    enum class Action { Unplug, Plug, Reset, FailWrite, StallWrite, ReplaceStream };
    uint32_t afterMs = 0;
    Action action = Action::Reset;
    // unplug: plugged in again after this time; 0 stays out.
    uint32_t forMs = 0;
    // replace_stream: the PLP and the absolute path of the stream it plays
    // from its next loop point on.
    uint32_t frequencyKhz = 0;
    int plpId = 0;
    std::string tsPath;
};

struct VirtualStickConfig {
    uint16_t vendorId = 0x2012;
    uint16_t productId = 0x0813;
    // How long the device stays away after a reset.
    uint32_t resetMs = 200;
    std::vector<MultiplexConfig> multiplexes;
    // Answer texts of the stick's private application ("##"-separated
    // fields): device information, stick type, customisation data.
    std::string info;
    std::string type;
    std::string customisation;
    std::vector<FaultStep> faults;
};

// Nothing, with the reason in *error, when the file cannot be read, a
// multiplex lacks its frequency, bit rate or PLP streams, or a fault is
// not known.
std::optional<VirtualStickConfig> loadVirtualStickConfig(const std::string &path,
                                                         std::string *error);

} // namespace tavello::vstick

#endif
