// Fuzz target for what the virtual stick reads of a stream it plays in a
// loop (any file its configuration names): the schedules of its event
// information, and the present/following packets built from them. Every
// packet goes through the updater at the start of the first scheduled
// event and a day later; a packet it rewrites keeps its sync byte, PID,
// counter and adaptation field.
#include "present_following_updater.h"
#include "ts_loop_file.h"

#include "mpegts/ts_packet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace tavello;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void playThrough(const vstick::TsLoopFile &file, int64_t utcSeconds) {
    vstick::PresentFollowingUpdater updater;
    updater.restart();
    uint8_t packet[mpegts::kPacketSize];
    for (size_t i = 0; i < file.packetCount(); ++i) {
        const uint8_t *original = file.bytes.data() + i * mpegts::kPacketSize;
        std::memcpy(packet, original, mpegts::kPacketSize);
        updater.rewrite(packet, file.schedules, utcSeconds);
        require(packet[0] == original[0]);
        require((packet[1] & ~0x40) == (original[1] & ~0x40));
        require(packet[2] == original[2] && packet[3] == original[3]);
        const uint32_t payload = mpegts::PayloadOffset(original);
        if (mpegts::AdaptationControl(original) == 3 && payload <= mpegts::kPacketSize) {
            require(std::memcmp(packet + 4, original + 4, payload - 4) == 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto file = vstick::makeTsLoopFile(std::vector<uint8_t>(data, data + size));
    if (file == nullptr) {
        return 0;
    }
    int64_t start = 0;
    for (const vstick::ServiceSchedule &service : file->schedules) {
        require(!service.events.empty());
        start = service.events.front().startUtc;
    }
    playThrough(*file, start);
    playThrough(*file, start + 86400);
    return 0;
}
