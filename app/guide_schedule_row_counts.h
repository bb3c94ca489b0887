// Counts of the schedule rows in the receiver's guide database file, read
// on the calling thread over a connection of their own. The guide page
// counts on the GUI thread, so that connection waits for a busy file 50 ms
// only (the receiver's own connections keep their longer wait): a busy or
// unreadable file gives no count, and the caller tries in a later round.
#ifndef TAVELLO_APP_GUIDE_SCHEDULE_ROW_COUNTS_H
#define TAVELLO_APP_GUIDE_SCHEDULE_ROW_COUNTS_H

#include <cstdint>
#include <map>
#include <tuple>

// The rows of the service whose start lies in [start, end); -1 when the
// file is busy or cannot be read.
int CountScheduleRows(uint16_t originalNetworkId, uint16_t transportStreamId, uint16_t serviceId,
                      int64_t start, int64_t end);

// A service and a day counted from a midnight (0 that day, 1 the next).
struct ServiceDay {
    uint16_t originalNetworkId;
    uint16_t transportStreamId;
    uint16_t serviceId;
    int day;
    bool operator<(const ServiceDay &other) const {
        return std::tie(originalNetworkId, transportStreamId, serviceId, day) <
               std::tie(other.originalNetworkId, other.transportStreamId, other.serviceId,
                        other.day);
    }
};

// The rows per service and day of the `days` days from `midnight` on, in
// one query (a service's day without a row has no entry); false when the
// file could not be read.
bool CountScheduleRowsPerDay(int64_t midnight, int days, std::map<ServiceDay, int> *counts);

#endif
