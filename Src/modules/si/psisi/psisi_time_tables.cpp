// TDT and TOT: the receiver clock's UTC time, and the local time offset of
// the German entry of the TOT. Both are taken whatever their CRC says.
#include "ciresource/dt_calendar.h"
#include "ciresource/dt_clock.h"
#include "psisi_context_internal.h"
#include "psisi_descriptors.h"
#include "psisi_parsers.h"
#include "psisi_section.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>

using namespace tavello::psisi;

namespace {

constexpr size_t kUtcTimeAt = 3;
constexpr uint32_t kTdtMinimum = 8;
constexpr size_t kTotLoopLengthAt = 8;
constexpr size_t kTotLoopAt = 10;
constexpr size_t kSectionLengthBytes = 3;
constexpr size_t kOffsetEntryBytes = 13;
constexpr char kCountry[] = "DEU";

struct LocalTimeOffset {
    uint8_t polarity;        // 1: west of Greenwich, negative
    uint8_t offset[2];       // BCD hours, minutes
    uint8_t timeOfChange[5]; // MJD and BCD time
    uint8_t nextOffset[2];
};

// The descriptor loop of a TOT, bounded by the section (its length field
// and the bytes given) less the CRC.
ByteSpan totLoop(const uint8_t *section, uint32_t length) {
    const ByteSpan bytes{section, length};
    const size_t total = std::min<size_t>(length, bytes.length12(1) + kSectionLengthBytes);
    const size_t end = total >= kTotLoopAt + kCrcBytes ? total - kCrcBytes : total;
    const ByteSpan available = ByteSpan{section, end}.from(kTotLoopAt);
    return available.sub(0, std::min<size_t>(bytes.length12(kTotLoopLengthAt), available.size));
}

// The first entry for the country in the local time offset descriptors.
bool findOffset(ByteSpan loop, LocalTimeOffset *found) {
    bool taken = false;
    forEachDescriptor(loop, [&](uint8_t tag, ByteSpan body) {
        if (taken || tag != tavello::mpegts::kLocalTimeOffsetDescriptor) {
            return;
        }
        forEachItem(body, kOffsetEntryBytes, [&](ByteSpan entry) {
            if (taken || std::memcmp(entry.data, kCountry, 3) != 0) {
                return;
            }
            found->polarity = entry.u8(3) & 0x01;
            std::memcpy(found->offset, entry.data + 4, 2);
            std::memcpy(found->timeOfChange, entry.data + 6, 5);
            std::memcpy(found->nextOffset, entry.data + 11, 2);
            taken = true;
        });
    });
    return taken;
}

int16_t minutesOf(const uint8_t offset[2], uint8_t polarity) {
    const int minutes =
        static_cast<int>(DT_BcdToDecimal(offset[0]) * 60 + DT_BcdToDecimal(offset[1]));
    return static_cast<int16_t>(polarity != 0 ? -minutes : minutes);
}

// After the time of change the next offset applies.
int16_t offsetAt(const uint8_t *utcTime, const LocalTimeOffset &entry) {
    const bool changed = DT_MjdUtcToSeconds(utcTime) > DT_MjdUtcToSeconds(entry.timeOfChange);
    return minutesOf(changed ? entry.nextOffset : entry.offset, entry.polarity);
}

// The checks in front of both parsers: -1 for bad arguments, 0 for a
// section shorter than minimum (traced), 1 to parse. Both set the clock.
int takeTimeSection(const char *parser, const uint8_t *section, uint32_t length, uint32_t minimum) {
    if (refuseArguments(parser, section, length)) {
        return -1;
    }
    if (length < minimum) {
        sm_trace_l4(TRACE_MOD_PSISI, "%s() - TDT invalid, dataLen=%d\r\n", parser,
                    static_cast<int>(length));
        return 0;
    }
    dt_set_utc_time_mjd(section + kUtcTimeAt);
    return 1;
}

} // namespace

extern "C" {

int ProcessTdtTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    const int taken = takeTimeSection("ProcessTdtTable", section, length, kTdtMinimum);
    return taken < 0 ? -1 : 0;
}

int ProcessTotTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    const int taken = takeTimeSection("ProcessTotTable", section, length, kTotLoopAt);
    if (taken <= 0) {
        return taken;
    }
    LocalTimeOffset entry{};
    const int16_t offset =
        findOffset(totLoop(section, length), &entry) ? offsetAt(section + kUtcTimeAt, entry) : 0;
    dt_set_local_time_offset(offset, 1);
    if (PSISI_DateHook hook = dateHook()) {
        hook();
    }
    return 0;
}

} // extern "C"
