// Time tables in the played stream.
#include "ts_time_injector.h"

#include "clock.h"
#include "dvb_time_sections.h"
#include "mpegts/ts_packet.h"

#include <cstring>

namespace tavello::vstick {

namespace {

constexpr uint8_t kStuffing = 0xFF;
constexpr uint32_t kPayloadStart = 4; // after the header, with the pointer field there

int64_t utcNowSeconds() {
    int64_t seconds = 0;
    uint32_t ms = 0;
    os::currentClock().utcNow(&seconds, &ms);
    return seconds;
}

} // namespace

// Chooses one of two modes: a stream with its own time PID has its tables rewritten in place, any
// other gets packets inserted. The two are exclusive, so the PID does not carry two sets of
// tables. counter_ is not reset here and runs on across restarts.
void TsTimeInjector::restart(bool streamHasTimePid, const TimeInjection &time) {
    time_ = time;
    rewrite_ = streamHasTimePid;
    next_ = Next::None;
    scheduled_ = !streamHasTimePid;
    nextTablesMs_ = time.delayMs;
}

int64_t TsTimeInjector::utcAt(uint64_t streamMs) const {
    // A fixed start advances with stream time in whole seconds, 2500 ms adding 2; without one,
    // streamMs is ignored and the platform clock decides.
    if (time_.utcStart) {
        return *time_.utcStart + static_cast<int64_t>(streamMs / 1000);
    }
    return utcNowSeconds();
}

int TsTimeInjector::offsetAt(int64_t utcSeconds) const {
    return time_.offsetMinutes.value_or(localOffsetMinutes(utcSeconds));
}

bool TsTimeInjector::writeTable(uint8_t *packet, uint32_t offset, uint8_t tableId,
                                uint64_t streamMs) const {
    // offset is that of the pointer field, and the section begins one byte later. An unknown table
    // or too little room returns false with the packet untouched; otherwise stuffing overwrites
    // whatever followed the section.
    uint8_t *section = packet + offset + 1;
    const uint32_t room = mpegts::kPacketSize - offset - 1;
    const int64_t utc = utcAt(streamMs);
    uint32_t size = 0;
    if (tableId == kTdtTableId && room >= kTdtSectionSize) {
        buildTdt(utc, section);
        size = kTdtSectionSize;
    } else if (tableId == kTotTableId && room >= kTotSectionSize) {
        buildTot(utc, offsetAt(utc), section);
        size = kTotSectionSize;
    } else {
        return false;
    }
    std::memset(section + size, kStuffing, room - size);
    return true;
}

void TsTimeInjector::rewrite(uint8_t *packet, uint64_t streamMs) const {
    if (!rewrite_ || packet[0] != mpegts::kSyncByte || mpegts::Pid(packet) != kTimePid ||
        !mpegts::UnitStart(packet) || !mpegts::HasPayload(packet)) {
        return;
    }
    const uint32_t offset = mpegts::PayloadOffset(packet);
    // Only a section starting directly after a zero pointer field is replaced, and the table
    // identifier must still lie inside the packet. Header and counter stay as the file had them.
    if (offset + 1 < mpegts::kPacketSize && packet[offset] == 0) {
        writeTable(packet, offset, packet[offset + 1], streamMs);
    }
}

// One due time yields two packets on successive calls, first TDT, then TOT, with next_ remembering
// which is left.
bool TsTimeInjector::insert(uint8_t *packet, uint64_t streamMs) {
    if (next_ == Next::None && scheduled_ && streamMs >= nextTablesMs_) {
        next_ = Next::Tdt;
        // An interval of 0 means the tables go out once. The next time counts from the actual
        // insertion: due at 1000 but inserted at 1003, an interval of 1000 gives 2003.
        scheduled_ = time_.intervalMs != 0;
        nextTablesMs_ = streamMs + time_.intervalMs;
    }
    if (next_ == Next::None) {
        return false;
    }
    // Unit start, PID 0x14, payload only, then a pointer field of 0.
    packet[0] = mpegts::kSyncByte;
    packet[1] = 0x40;
    packet[2] = kTimePid;
    packet[3] = static_cast<uint8_t>(0x10 | counter_);
    packet[kPayloadStart] = 0;
    // Both tables share the PID and therefore one four-bit counter, which wraps from 15 to 0.
    counter_ = (counter_ + 1) & 0x0F;
    writeTable(packet, kPayloadStart, next_ == Next::Tdt ? kTdtTableId : kTotTableId, streamMs);
    next_ = next_ == Next::Tdt ? Next::Tot : Next::None;
    return true;
}

} // namespace tavello::vstick
