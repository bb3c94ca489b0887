// TDT and TOT: the receiver clock's UTC time, and the local time offset of
// the German entry of the TOT. Both are taken whatever their CRC says.
#include "ciresource/dt_calendar.h"
#include "ciresource/dt_clock.h"
#include "psisi.h"
#include "psisi_context_internal.h"
#include "psisi_decode.h"
#include "psisi_section.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>

using namespace tavello::psisi;

namespace {

constexpr char kCountry[] = "DEU";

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

// The offset of the first entry for the country; 0 without one.
int16_t localOffsetOf(const Tot &tot) {
    const auto entry =
        std::find_if(tot.offsets.begin(), tot.offsets.end(), [](const LocalTimeOffset &offset) {
            return std::memcmp(offset.country, kCountry, sizeof(offset.country)) == 0;
        });
    return entry != tot.offsets.end() ? offsetAt(tot.utcTime, *entry) : 0;
}

// The checks in front of both parsers: -1 for bad arguments, 0 for a
// section shorter than minimum (traced), 1 to decode.
int takeTimeSection(const char *parser, const uint8_t *section, uint32_t length, uint32_t minimum) {
    if (refuseArguments(parser, section, length)) {
        return -1;
    }
    if (length < minimum) {
        sm_trace_l4(TRACE_MOD_PSISI, "%s() - TDT invalid, dataLen=%d\r\n", parser,
                    static_cast<int>(length));
        return 0;
    }
    return 1;
}

} // namespace

extern "C" {

int ProcessTdtTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    const int taken = takeTimeSection("ProcessTdtTable", section, length, kTdtMinimumBytes);
    if (taken <= 0) {
        return taken;
    }
    if (const std::optional<Tdt> tdt = DecodeTdt(section, length)) {
        dt_set_utc_time_mjd(tdt->utcTime);
    }
    return 0;
}

int ProcessTotTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    const int taken = takeTimeSection("ProcessTotTable", section, length, kTotMinimumBytes);
    if (taken <= 0) {
        return taken;
    }
    const std::optional<Tot> tot = DecodeTot(section, length);
    if (!tot) {
        return 0;
    }
    dt_set_utc_time_mjd(tot->utcTime);
    dt_set_local_time_offset(localOffsetOf(*tot), 1);
    if (PSISI_DateHook hook = dateHook()) {
        hook();
    }
    return 0;
}

} // extern "C"
