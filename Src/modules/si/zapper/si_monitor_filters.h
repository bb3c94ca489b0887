// Section filters that pass only a new version of a table: for a known
// version v, five filters each passing the sections whose version differs
// from v in one bit; for no known version (0xFF), one filter on the table id.
#ifndef TAVELLO_SI_SI_MONITOR_FILTERS_H
#define TAVELLO_SI_SI_MONITOR_FILTERS_H

#include <cstdint>
#include <vector>

namespace tavello::simonitor {

inline constexpr uint8_t kNoVersion = 0xFF;
inline constexpr uint8_t kEntriesPerFilter = 6;

struct VersionFilters {
    std::vector<uint16_t> entries; // kEntriesPerFilter per filter, mask high, value low
    std::vector<uint8_t> counts;
};

VersionFilters newVersionFilters(uint8_t tableId, uint8_t knownVersion);

// Opens the filters on the table; the NIT without a known version alone runs
// with its time-out. 0, or -1 when the table could not be opened.
int openNewVersionFilters(uint16_t pid, uint8_t tableId, uint8_t knownVersion);

} // namespace tavello::simonitor

#endif
