// Starting and closing PSI/SI tables.
#include "psisi_pat_result.h"
#include "psisi_table_slots.h"
#include "psisi_tables.h"
#include "runtime/apptimer.h"
#include "runtime/sm_trace.h"

using namespace tavello::psisi;

namespace {

constexpr uint8_t kMatchAll = 0xFF;
constexpr uint8_t kCrcChecked = 1;
constexpr uint8_t kTableIdFilterCount = 1;
// Entry n is compared with byte n of the section, so reaching the extension's low byte at 4 takes
// five entries.
constexpr uint8_t kExtensionFilterCount = 5;

// What one start needs. The filters are only pointed to, so the caller's array must last until
// startTable returns.
struct TableRequest {
    uint16_t pid;
    uint16_t tableId;
    const uint16_t *filters;
    uint8_t count;
    uint8_t crc;
    Demux_FilterCallback callback;
    uint32_t timeoutMs; // 0: none
};

// A table without a case here, such as the TDT or TOT, gets 0: its timer is neither set up nor
// started.
uint32_t timeoutOf(uint16_t tableId) {
    switch (tableId) {
    case PSISI_TID_PAT:
    case PSISI_TID_NIT_ACTUAL:
        return 10000;
    case PSISI_TID_SDT_ACTUAL:
    case PSISI_TID_EIT_PF_ACTUAL:
        return 5000;
    case PSISI_TID_BAT:
    case PSISI_TID_PMT:
        return 2000;
    default:
        return 0;
    }
}

// The TDT and TOT are taken whatever their CRC says.
uint8_t crcOf(uint16_t tableId) {
    return tableId == PSISI_TID_TDT || tableId == PSISI_TID_TOT ? 0 : kCrcChecked;
}

// Mask in the upper byte, value in the lower: table id 0x42 with mask 0xFF gives 0xFF42. A mask of
// 0 leaves the byte unchecked.
uint16_t filterEntry(uint8_t value, uint8_t mask) {
    return static_cast<uint16_t>(mask << 8 | value);
}

// The table id at byte 0 and, when asked, the table id extension at bytes 3
// and 4; bytes 1 and 2 (section length) stay free. The entry count.
uint8_t extensionFilter(uint8_t tableId, uint16_t extension, bool withExtension,
                        uint16_t filters[kExtensionFilterCount]) {
    filters[0] = filterEntry(tableId, kMatchAll);
    if (!withExtension) {
        return kTableIdFilterCount;
    }
    filters[1] = 0;
    filters[2] = 0;
    // Extension 0x1234 becomes 0xFF12 here and 0xFF34 in the next entry, high byte first as in the
    // section.
    filters[3] = filterEntry(static_cast<uint8_t>(extension >> 8), kMatchAll);
    filters[4] = filterEntry(static_cast<uint8_t>(extension), kMatchAll);
    return kExtensionFilterCount;
}

// Fills a newly opened slot. The timer is only set up here; startTable starts it once the filter
// is open.
void takeTable(PSISI_TableInfo &slot, const TableRequest &request) {
    if (slot.pid >= PSISI_PID_NONE) {
        slot.pid = request.pid;
    }
    slot.state.tableId = request.tableId;
    slot.callback = request.callback;
    slot.timeoutMs = request.timeoutMs;
    if (request.timeoutMs != 0) {
        // The timer id goes along as the callback's argument, by which
        // ReceivePsisiTimeroutCallback finds the slot again.
        TIMER_SetTimerParameter(slot.timerId, request.timeoutMs, ReceivePsisiTimeroutCallback, 0,
                                slot.timerId);
    }
}

// The slot of the table, its filters stopped when it was open already; a
// new slot otherwise. None when no slot or timer is free.
LockedSlot claimTable(const TableRequest &request) {
    LockedSlot slot = findSlotByPair(request.pid, request.tableId);
    if (slot) {
        // A table that is open already keeps its callback and time-out; only its filters are
        // replaced, so the request's other fields have no effect.
        stopFilters(slot);
        return slot;
    }
    slot = openSlot();
    if (slot) {
        takeTable(*slot, request);
    }
    return slot;
}

// The slot stays locked from the claim to the timer start, so neither a section nor a time-out
// meets a half-prepared table.
int startTable(const TableRequest &request) {
    LockedSlot slot = claimTable(request);
    if (!slot) {
        return -1;
    }
    openSectionFilter(slot, request.filters, request.count, request.crc);
    if (slot->timeoutMs != 0) {
        TIMER_StartAppTimer(slot->timerId);
    }
    return 0;
}

// Builds the filter on its own stack and takes the common path, which picks the CRC check and
// time-out from the table id.
int startById(uint16_t pid, uint8_t tableId, uint16_t extension, bool withExtension) {
    uint16_t filters[kExtensionFilterCount];
    const uint8_t count = extensionFilter(tableId, extension, withExtension, filters);
    return PSISI_StartTableFilter(pid, tableId, filters, count);
}

// A table that is not open is no error, so callers may close twice.
int closeTable(uint16_t pid, uint16_t tableId) {
    LockedSlot slot = lockSlotByPair(pid, tableId);
    if (slot) {
        closeSlot(slot);
    }
    return 0;
}

} // namespace

extern "C" {

int PSISI_StartTableFilter(uint16_t pid, uint16_t tableId, const uint16_t *filters, uint8_t count) {
    return startTable(TableRequest{pid, tableId, filters, count, crcOf(tableId),
                                   ReceivePsisiCallback, timeoutOf(tableId)});
}

// Stream id 0 stands for any stream: the filter then tests the table id alone. The SDT and NIT
// starts treat their id 0 the same way.
int PSISI_StartPatFilter(uint16_t tsId) {
    return startById(PSISI_PID_PAT, PSISI_TID_PAT, tsId, tsId != 0);
}

// The program number is always filtered, as one PID may carry the PMTs of several programs.
int PSISI_StartPmtFilter(uint16_t pid, uint16_t programNumber) {
    return startById(pid, PSISI_TID_PMT, programNumber, true);
}

int PSISI_StartSdtFilter(uint16_t tsId) {
    return startById(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, tsId, tsId != 0);
}

int PSISI_StartNitFilter(uint16_t networkId, uint16_t tableId) {
    return startById(PSISI_PID_NIT, static_cast<uint8_t>(tableId), networkId, networkId != 0);
}

int PSISI_StartTotFilter(void) {
    return startById(PSISI_PID_TDT_TOT, PSISI_TID_TOT, 0, false);
}

int PSISI_StartTdtFilter(void) {
    return startById(PSISI_PID_TDT_TOT, PSISI_TID_TDT, 0, false);
}

// A mask with cleared bits lets several table ids through one filter: 0x50 with mask 0xF0 takes
// 0x50 to 0x5F. The sections go to the guide's callback, and the table runs without a time-out.
int PSISI_StartEitFilter(uint16_t tableId, uint8_t mask) {
    const uint16_t filter = filterEntry(static_cast<uint8_t>(tableId), mask);
    return startTable(TableRequest{PSISI_PID_EIT, tableId, &filter, kTableIdFilterCount,
                                   kCrcChecked, ReceiveEpgCallback, 0});
}

// Opens several filters on one table. They lie end to end in one array, and counts gives the
// entries of each of the number filters.
int EPG_StartTableFilter(uint16_t pid, uint16_t tableId, const uint16_t *filters,
                         const uint8_t *counts, uint8_t number, uint8_t single) {
    if (filters == nullptr || counts == nullptr || number == 0) {
        sm_trace_l4(TRACE_MOD_EPG, "EPG_StartTableFilter()- invalid parameters. \r\n");
        return -1;
    }
    // A single filter takes the ordinary path, with the time-out and CRC rule of its table id;
    // counts beyond the first are ignored.
    if (single != 0) {
        return PSISI_StartTableFilter(pid, tableId, filters, counts[0]);
    }
    // The request carries no filters because the loop below opens them one by one; it serves only
    // to fill a new slot.
    const TableRequest request{pid, tableId, nullptr, 0, kCrcChecked, ReceivePsisiCallback, 0};
    LockedSlot slot = findSlotByPair(pid, tableId);
    if (slot) {
        stopFilters(slot);
    } else {
        slot = openSlot();
        if (!slot) {
            return -1;
        }
        // This table has no time-out, so the timer that came with the slot is given up before the
        // slot is filled.
        dropTimer(*slot);
        takeTable(*slot, request);
    }
    const uint16_t *filter = filters;
    for (uint8_t i = 0; i < number; ++i) {
        openSectionFilter(slot, filter, counts[i], kCrcChecked);
        // With counts 1 and 5 the first filter uses entry 0 and the second entries 1 to 5.
        filter += counts[i];
    }
    return 0;
}

int PSISI_CloseTableFilter(uint16_t pid, uint16_t tableId) {
    return closeTable(pid, tableId);
}

int EPG_CloseTableFilter(uint16_t pid, uint16_t tableId) {
    return closeTable(pid, tableId);
}

int PSISI_CloseAllTableFilter(void) {
    forEachSlotInUse([](LockedSlot &slot) { closeSlot(slot); });
    forgetPatEntries();
    return 0;
}

// Gives 1 when no slot in use is a PMT's. PMTs still waiting in the queue are not seen here, which
// is why PSISI_IsAllPmtReceived checks the queue first.
int PSISI_IsFinishPmtFilter(void) {
    bool pmtOpen = false;
    // The result is accumulated, so one PMT slot is enough and later slots of other tables cannot
    // reset it.
    forEachSlotInUse(
        [&](LockedSlot &slot) { pmtOpen = pmtOpen || slot->state.tableId == PSISI_TID_PMT; });
    return pmtOpen ? 0 : 1;
}

} // extern "C"
