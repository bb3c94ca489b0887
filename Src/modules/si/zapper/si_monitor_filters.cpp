/*
 * Builds and opens section filters that react to a table version other than the known one.
 * newVersionFilters lays the filters end to end in one array with a count for each, and
 * openNewVersionFilters passes both to the table filter in a single call.
 */
#include "si_monitor_filters.h"

#include "psisi_tables.h"

#include <cstddef>

namespace tavello::simonitor {

namespace {

constexpr uint8_t kVersionBits = 5;
constexpr uint8_t kHighestVersion = 31;
constexpr uint16_t kWholeByte = 0xFF00;
constexpr size_t kVersionEntry = 5;

uint16_t entry(uint8_t mask, uint8_t value) {
    return static_cast<uint16_t>(mask << 8 | value);
}

} // namespace

VersionFilters newVersionFilters(uint8_t tableId, uint8_t knownVersion) {
    VersionFilters filters;
    // Versions have five bits, so a value above 31, such as kNoVersion, means unknown and takes
    // one filter on the table id alone.
    const uint8_t count = knownVersion <= kHighestVersion ? kVersionBits : 1;
    // The version sits in bits 5..1 of section byte 5; filter k wants bit k
    // of the version to be the opposite of bit k of the known one.
    const auto opposite = static_cast<uint8_t>((~static_cast<uint32_t>(knownVersion) << 1) & 0x3Eu);
    for (uint8_t k = 0; k < count; ++k) {
        std::vector<uint16_t> one(kEntriesPerFilter, 0);
        one[0] = static_cast<uint16_t>(kWholeByte | tableId);
        if (knownVersion <= kHighestVersion) {
            // For known version 5 the opposite is 0x34, and filter 0 gets 0x0234: mask 0x02,
            // wanted bit 0, so even versions pass.
            one[kVersionEntry] = entry(static_cast<uint8_t>(1u << (k + 1)), opposite);
        }
        filters.entries.insert(filters.entries.end(), one.begin(), one.end());
        filters.counts.push_back(kEntriesPerFilter);
    }
    return filters;
}

int openNewVersionFilters(uint16_t pid, uint8_t tableId, uint8_t knownVersion) {
    const VersionFilters filters = newVersionFilters(tableId, knownVersion);
    const uint8_t single =
        pid == PSISI_PID_NIT && tableId == PSISI_TID_NIT_ACTUAL && knownVersion == kNoVersion;
    return EPG_StartTableFilter(pid, tableId, filters.entries.data(), filters.counts.data(),
                                static_cast<uint8_t>(filters.counts.size()), single);
}

} // namespace tavello::simonitor
