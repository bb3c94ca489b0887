// Coding of TDT and TOT sections.
#include "dvb_time_sections.h"

#include "mpegts/descriptors.h"
#include "mpegts/section.h"
#include "runtime/sm_bytes.h"

#include <cstdlib>
#include <ctime>

namespace tavello::vstick {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Modified Julian Date of 1 January 1970, the step between days since the Unix epoch and the date
// in a section.
constexpr int64_t kMjdOf1970 = 40587;
// Country code 3, region and polarity 1, offset 2, time of change 5, next offset 2.
constexpr uint8_t kOffsetEntrySize = 13;
// section_syntax_indicator 0, reserved_future_use 1, reserved 11.
constexpr uint8_t kShortSectionFlags = 0x70;

// Holds for 0 to 99: 45 gives 0x45.
uint8_t bcd(int value) {
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

// A BCD byte of two digits, or -1.
int fromBcd(uint8_t value) {
    const int high = value >> 4;
    const int low = value & 0x0F;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

// Hours, minutes and seconds of three BCD bytes, or -1.
int64_t bcdSeconds(const uint8_t in[3]) {
    const int hours = fromBcd(in[0]);
    const int minutes = fromBcd(in[1]);
    const int seconds = fromBcd(in[2]);
    // Only the digits are checked, not clock limits: 0x23 0x59 0x59 gives 86399, and 0x99 as hours
    // counts as 99 hours.
    if (hours < 0 || minutes < 0 || seconds < 0) {
        return -1;
    }
    return int64_t{hours} * 3600 + minutes * 60 + seconds;
}

// The length field counts the bytes after itself, hence the 3 taken off: a TDT of 8 bytes gets 5,
// written as 0x70 0x05.
void writeShortSectionHeader(uint8_t *section, uint8_t tableId, size_t totalSize) {
    section[0] = tableId;
    SM_WriteU16BE(section + 1, static_cast<uint16_t>((kShortSectionFlags << 8) | (totalSize - 3)));
}

// local_time_offset in BCD hours and minutes; the sign goes to the polarity bit.
void writeOffset(int offsetMinutes, uint8_t out[2]) {
    int magnitude = std::abs(offsetMinutes);
    // 330 and -330 minutes both give 0x05 0x30.
    out[0] = bcd(magnitude / 60);
    out[1] = bcd(magnitude % 60);
}

void writeOffsetEntry(int64_t utcSeconds, int offsetMinutes, uint8_t *entry) {
    entry[0] = 'D';
    entry[1] = 'E';
    entry[2] = 'U';
    // country_region_id 0, one reserved bit, then the polarity (1 = west).
    entry[3] = static_cast<uint8_t>(0x02 | (offsetMinutes < 0 ? 1 : 0));
    writeOffset(offsetMinutes, entry + 4);
    // The time of change is the section's own time and the next offset repeats the present one, so
    // no change lies ahead.
    encodeUtcTime(utcSeconds, entry + 6);
    writeOffset(offsetMinutes, entry + 11);
}

} // namespace

void encodeUtcTime(int64_t utcSeconds, uint8_t out[kUtcTimeSize]) {
    int64_t days = utcSeconds / kSecondsPerDay;
    int64_t secondOfDay = utcSeconds % kSecondsPerDay;
    // Division truncates towards zero, so a time before 1970 leaves a negative rest and one day is
    // borrowed: -1 becomes day -1, second 86399, that is MJD 40586 at 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    // The field has 16 bits, so the time must fall on an MJD from 0 to 65535.
    SM_WriteU16BE(out, static_cast<uint16_t>(days + kMjdOf1970));
    out[2] = bcd(static_cast<int>(secondOfDay / 3600));
    out[3] = bcd(static_cast<int>(secondOfDay / 60 % 60));
    out[4] = bcd(static_cast<int>(secondOfDay % 60));
}

std::optional<int64_t> decodeUtcTime(const uint8_t in[kUtcTimeSize]) {
    const int64_t secondOfDay = bcdSeconds(in + 2);
    if (secondOfDay < 0) {
        return std::nullopt;
    }
    // Signed 64-bit arithmetic lets dates before 1970 come out negative.
    return (int64_t{SM_ReadU16BE(in)} - kMjdOf1970) * kSecondsPerDay + secondOfDay;
}

std::optional<uint32_t> decodeBcdDuration(const uint8_t in[3]) {
    const int64_t seconds = bcdSeconds(in);
    if (seconds < 0) {
        return std::nullopt;
    }
    // At most 99 hours, 99 minutes and 99 seconds, 362439 in all, so the cast loses nothing.
    return static_cast<uint32_t>(seconds);
}

int localOffsetMinutes(int64_t utcSeconds) {
    time_t moment = static_cast<time_t>(utcSeconds);
    struct tm local {};
    localtime_r(&moment, &local);
    // tm_gmtoff is in seconds east of UTC and includes the daylight saving time in force at that
    // moment.
    return static_cast<int>(local.tm_gmtoff / 60);
}

void buildTdt(int64_t utcSeconds, uint8_t out[kTdtSectionSize]) {
    writeShortSectionHeader(out, kTdtTableId, kTdtSectionSize);
    encodeUtcTime(utcSeconds, out + 3);
}

// Header 3, time 5, loop length 2, descriptor 2 + 13 and CRC 4 make the 29 bytes.
void buildTot(int64_t utcSeconds, int offsetMinutes, uint8_t out[kTotSectionSize]) {
    writeShortSectionHeader(out, kTotTableId, kTotSectionSize);
    encodeUtcTime(utcSeconds, out + 3);
    // Four reserved bits, then descriptors_loop_length.
    SM_WriteU16BE(out + 8, static_cast<uint16_t>(0xF000 | (2 + kOffsetEntrySize)));
    out[10] = mpegts::kLocalTimeOffsetDescriptor;
    out[11] = kOffsetEntrySize;
    writeOffsetEntry(utcSeconds, offsetMinutes, out + 12);
    // Has to come last: the CRC covers the 25 bytes written before it.
    SM_WriteU32BE(out + 25, Demux_Crc32(out, kTotSectionSize - 4));
}

} // namespace tavello::vstick
