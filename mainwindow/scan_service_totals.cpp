/*
 * Sums the totals afresh from the map on each query, so a replaced entry needs no running count
 * adjusted.
 */
#include "scan_service_totals.h"

void ScanServiceTotals::Clear() {
    m_byFrequency.clear();
}

void ScanServiceTotals::Record(uint32_t frequencyKhz, int tvCount, int radioCount) {
    // Assigns instead of adding: 3 and then 4 TV services for one frequency count as 4.
    m_byFrequency[frequencyKhz] = Counts{tvCount, radioCount};
}

int ScanServiceTotals::TvCount() const {
    int total = 0;
    for (const auto &entry : m_byFrequency) {
        total += entry.second.tv;
    }
    return total;
}

int ScanServiceTotals::RadioCount() const {
    int total = 0;
    for (const auto &entry : m_byFrequency) {
        total += entry.second.radio;
    }
    return total;
}
