/*
 * Extracts schedule events from raw EIT sections, following the length fields inside them.
 * ScheduleEventsOf steps through a section's events, turns each start into seconds and leaves the
 * descriptors to shortEventNames. Both stop at an entry whose length runs past its container and
 * keep what they read before it.
 */
#include "eit_walker.h"

#include "streamkit/ts_reader.h"

namespace tavello::test {

using namespace tavello::streamkit;

namespace {

constexpr int64_t kMjdOf1970 = 40587;

// Two decimal digits, one per half byte: 0x45 gives 4 * 10 + 5 = 45.
int bcd(uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

std::vector<std::pair<std::string, std::string>> shortEventNames(const uint8_t *loop,
                                                                 size_t length) {
    std::vector<std::pair<std::string, std::string>> names;
    for (size_t at = 0; at + 2 <= length && at + 2 + loop[at + 1] <= length;
         at += 2 + loop[at + 1]) {
        const uint8_t *body = loop + at + 2;
        // The body holds a three-letter language code, the name's length and the name. The test
        // for at least 4 bytes comes first because body[3] is read after it.
        if (loop[at] == 0x4D && loop[at + 1] >= 4 && 4 + body[3] <= loop[at + 1]) {
            names.emplace_back(std::string(body, body + 3),
                               std::string(body + 4, body + 4 + body[3]));
        }
    }
    return names;
}

} // namespace

std::map<uint16_t, std::map<int64_t, WalkedEvent>>
ScheduleEventsOf(const std::vector<Bytes> &sections, int64_t offsetSeconds) {
    std::map<uint16_t, std::map<int64_t, WalkedEvent>> services;
    for (const Bytes &section : sections) {
        // 14 bytes before the first event plus the 4-byte CRC make 18.
        if (section.size() < 18 || section[0] < 0x50 || section[0] > 0x6F) {
            continue;
        }
        const uint16_t serviceId = static_cast<uint16_t>(section[3] << 8 | section[4]);
        const size_t end = section.size() - 4;
        size_t at = 14;
        while (at + 12 <= end) {
            const uint8_t *event = section.data() + at;
            // The upper four bits of byte 10 are running status and scrambling flag, not length.
            const size_t loop = (event[10] & 0x0F) << 8 | event[11];
            if (at + 12 + loop > end) {
                break;
            }
            const int64_t mjd = event[2] << 8 | event[3];
            WalkedEvent walked;
            walked.start = (mjd - kMjdOf1970) * 86400 + bcd(event[4]) * 3600 + bcd(event[5]) * 60 +
                           bcd(event[6]) + offsetSeconds;
            walked.duration = bcd(event[7]) * 3600 + bcd(event[8]) * 60 + bcd(event[9]);
            walked.names = shortEventNames(event + 12, loop);
            // emplace leaves an existing entry alone, so the first event with a given start wins.
            services[serviceId].emplace(walked.start, walked);
            at += 12 + loop;
        }
    }
    return services;
}

} // namespace tavello::test
