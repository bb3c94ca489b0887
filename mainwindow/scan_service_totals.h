// The TV and radio services an automatic scan has found so far. The search
// task reports the services of each band entry in that entry's progress
// record (the last entry's in the final record); a scan paused at the stop
// question may report the entry it stopped at once more when it goes on.
// The totals count each entry once, with its latest report.
#ifndef TAVELLO_MAINWINDOW_SCAN_SERVICE_TOTALS_H
#define TAVELLO_MAINWINDOW_SCAN_SERVICE_TOTALS_H

#include <cstdint>
#include <map>

class ScanServiceTotals {
public:
    // A new scan: nothing found yet.
    void Clear();
    // The services of the band entry whose record names this frequency
    // (0 in the final record), in place of any it had.
    void Record(uint32_t frequencyKhz, int tvCount, int radioCount);
    int TvCount() const;
    int RadioCount() const;

private:
    struct Counts {
        int tv;
        int radio;
    };
    std::map<uint32_t, Counts> m_byFrequency;
};

#endif
