// The time tables a broadcast carries on PID 0x14: TDT (UTC time) and TOT
// (UTC time and the local time offset of the country).
#ifndef TAVELLO_VIRTUALSTICK_DVB_TIME_SECTIONS_H
#define TAVELLO_VIRTUALSTICK_DVB_TIME_SECTIONS_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavello::vstick {

inline constexpr uint16_t kTimePid = 0x14;
inline constexpr uint8_t kTdtTableId = 0x70;
inline constexpr uint8_t kTotTableId = 0x73;
inline constexpr size_t kUtcTimeSize = 5;
inline constexpr size_t kTdtSectionSize = 8;
inline constexpr size_t kTotSectionSize = 29;

// UTC_time: 16-bit Modified Julian Date, then hour, minute, second in BCD.
void encodeUtcTime(int64_t utcSeconds, uint8_t out[kUtcTimeSize]);
// The inverse of encodeUtcTime; nothing when a BCD digit is not one.
std::optional<int64_t> decodeUtcTime(const uint8_t in[kUtcTimeSize]);
// A duration of three BCD bytes (hours, minutes, seconds) in seconds;
// nothing when a digit is not one.
std::optional<uint32_t> decodeBcdDuration(const uint8_t in[3]);
// Offset of the machine's time zone from UTC at that moment, in minutes.
int localOffsetMinutes(int64_t utcSeconds);

void buildTdt(int64_t utcSeconds, uint8_t out[kTdtSectionSize]);
// One local_time_offset_descriptor: country "DEU", region 0, the given
// offset, no change announced; CRC-32 at the end.
void buildTot(int64_t utcSeconds, int offsetMinutes, uint8_t out[kTotSectionSize]);

} // namespace tavello::vstick

#endif
