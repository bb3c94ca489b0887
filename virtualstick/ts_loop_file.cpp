// Loading and looping a transport-stream file.
#include "ts_loop_file.h"

#include "dvb_time_sections.h"
#include "mpegts/ts_packet.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tavello::vstick {

namespace {

// Null packets carry no meaningful counter, and without the sync byte the PID field cannot be
// relied on, so both kinds are left out of measuring and shifting.
bool carriesCounter(const uint8_t *packet) {
    return packet[0] == mpegts::kSyncByte && mpegts::Pid(packet) != mpegts::kNullPid;
}

// Finds, per PID, how far the counter must move so that the next loop follows on from the last
// payload packet. Only payload packets are measured, because the counter does not advance on
// others. -1 marks a PID without payload, whose step stays 0.
void measureCounterSteps(TsLoopFile &file) {
    std::array<int, mpegts::kPidCount> first;
    std::array<int, mpegts::kPidCount> last;
    first.fill(-1);
    last.fill(-1);
    mpegts::ForEachPacket(file.bytes.data(), static_cast<uint32_t>(file.bytes.size()),
                          [&](const uint8_t *packet) {
                              if (!carriesCounter(packet)) {
                                  return;
                              }
                              uint16_t pid = mpegts::Pid(packet);
                              file.hasTimePid = file.hasTimePid || pid == kTimePid;
                              if (mpegts::HasPayload(packet)) {
                                  last[pid] = mpegts::ContinuityCounter(packet);
                                  first[pid] = first[pid] < 0 ? last[pid] : first[pid];
                              }
                          });
    for (size_t pid = 0; pid < mpegts::kPidCount; ++pid) {
        // With first 14 and last 2 the step is (2 + 1 - 14) & 15 = 5, and 14 + 5 wraps to 3, the
        // value due after 2.
        if (first[pid] >= 0) {
            file.counterStep[pid] = static_cast<uint8_t>((last[pid] + 1 - first[pid]) & 0x0F);
        }
    }
}

} // namespace

size_t TsLoopFile::packetCount() const {
    return bytes.size() / mpegts::kPacketSize;
}

std::shared_ptr<const TsLoopFile> makeTsLoopFile(std::vector<uint8_t> bytes) {
    // Cuts to whole packets, 400 bytes to 376 for example. Refusing an empty result gives the
    // cursor at least one packet to copy.
    bytes.resize(bytes.size() - bytes.size() % mpegts::kPacketSize);
    if (bytes.empty()) {
        return nullptr;
    }
    auto file = std::make_shared<TsLoopFile>();
    file->bytes = std::move(bytes);
    measureCounterSteps(*file);
    file->schedules = schedulesOfStream(file->bytes.data(), file->packetCount());
    return file;
}

std::shared_ptr<const TsLoopFile> loadTsLoopFile(const std::string &path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return nullptr;
    }
    return makeTsLoopFile(std::vector<uint8_t>(std::istreambuf_iterator<char>(stream),
                                               std::istreambuf_iterator<char>()));
}

TsLoopCursor::TsLoopCursor(std::shared_ptr<const TsLoopFile> file) : file_(std::move(file)) {}

void TsLoopCursor::next(uint8_t *packet) {
    // The wrap waits for the call after the last packet, so until then file() still names the file
    // that packet came from. A replacement starts at loop 0, with its own counters unshifted.
    if (index_ == file_->packetCount()) {
        index_ = 0;
        ++loop_;
        if (replacement_ != nullptr) {
            file_ = std::move(replacement_);
            replacement_ = nullptr;
            loop_ = 0;
        }
    }
    std::memcpy(packet, file_->bytes.data() + index_ * mpegts::kPacketSize, mpegts::kPacketSize);
    ++index_;
    if (loop_ > 0 && carriesCounter(packet)) {
        // Sixteen loops bring any step back to 0 modulo 16, so the remainder is enough and the
        // product stays at most 15 * 15 = 225. In loop 3 with step 7 the shift is 21, which moves
        // the counter by 5. The upper four bits of the byte are kept.
        uint8_t shift =
            static_cast<uint8_t>((loop_ % 16) * file_->counterStep[mpegts::Pid(packet)]);
        packet[3] = static_cast<uint8_t>((packet[3] & 0xF0) | ((packet[3] + shift) & 0x0F));
    }
}

// A second call before the seam overrides the first, and null withdraws a pending replacement.
void TsLoopCursor::replaceAtSeam(std::shared_ptr<const TsLoopFile> file) {
    replacement_ = std::move(file);
}

} // namespace tavello::vstick
