// Where the sections of the PSI/SI filters go: classified by their table and
// queued to the task "psisi" (the demultiplexer's thread does no parsing),
// EIT sections to the guide; and the tables' time-outs.
#include "psisi_context.h"
#include "psisi_reports.h"
#include "psisi_table_slots.h"
#include "runtime/sm_trace.h"
#include "si/epg_ingest.h"
#include "si/psisi_task.h"

using namespace tavello::psisi;

namespace {

// Negative, so that it cannot be mistaken for one of the guide's types 1 to 4.
constexpr int32_t kNotClassified = -1;

struct TableOf {
    uint16_t pid;
    uint16_t tableId;
};

// The first rule that matches gives the message type: the table's PID or
// table id, and the section's table id.
struct RoutingRule {
    // True compares tableValue with the table's PID, false with the table id its slot was opened
    // for.
    bool byPid;
    uint16_t tableValue;
    uint8_t sectionTableId;
    uint32_t type;
};

// SDT and BAT share a PID in DVB and a PMT's PID differs from stream to stream, so these three go
// by the slot's table id. The TDT and TOT share a PID as well, but there the section's own table
// id tells them apart, whichever of the two the slot was opened for.
constexpr RoutingRule kRules[] = {
    {true, PSISI_PID_PAT, PSISI_TID_PAT, PSISI_MSG_PAT},
    {false, PSISI_TID_SDT_ACTUAL, PSISI_TID_SDT_ACTUAL, PSISI_MSG_SDT},
    {false, PSISI_TID_PMT, PSISI_TID_PMT, PSISI_MSG_PMT},
    {true, PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL, PSISI_MSG_NIT},
    {false, PSISI_TID_BAT, PSISI_TID_BAT, PSISI_MSG_BAT},
    {true, PSISI_PID_EIT, PSISI_TID_EIT_PF_ACTUAL, PSISI_MSG_EIT},
    {true, PSISI_PID_TDT_TOT, PSISI_TID_TDT, PSISI_MSG_TDT},
    {true, PSISI_PID_TDT_TOT, PSISI_TID_TOT, PSISI_MSG_TOT},
};

// Both halves of a rule must hold: a BAT section arriving on a slot opened for the SDT matches no
// rule and is dropped by the caller.
int32_t messageTypeOf(const TableOf &table, uint8_t sectionTableId) {
    for (const RoutingRule &rule : kRules) {
        const uint16_t value = rule.byPid ? table.pid : table.tableId;
        if (value == rule.tableValue && sectionTableId == rule.sectionTableId) {
            return static_cast<int32_t>(rule.type);
        }
    }
    return kNotClassified;
}

// The guide's section types: present/following actual and other, schedule
// actual and other.
int32_t guideTypeOf(uint8_t sectionTableId) {
    if (sectionTableId == 0x4E) {
        return 1;
    }
    if (sectionTableId == 0x4F) {
        return 2;
    }
    // The upper four bits select a block of 16 schedule tables: 0x53 & 0xF0 is 0x50, giving type
    // 3, and 0x61 gives type 4.
    if ((sectionTableId & 0xF0) == 0x50) {
        return 3;
    }
    if ((sectionTableId & 0xF0) == 0x60) {
        return 4;
    }
    return kNotClassified;
}

// Copies the two values out, so that the slot's lock is released on return and the callers queue
// the section without it. False when no slot has the handle.
bool tableOfHandle(int32_t handle, TableOf *table) {
    LockedSlot slot = lockSlotByHandle(handle);
    if (!slot) {
        return false;
    }
    *table = TableOf{slot->pid, slot->state.tableId};
    return true;
}

// Length 0 is refused because the callers go on to read section[0].
bool isBadSection(int32_t handle, const uint8_t *section, uint32_t length) {
    return handle == DEMUX_INVALID_HANDLE || section == nullptr || length == 0;
}

} // namespace

extern "C" {

// Gives -1 for bad arguments only; a section whose table is gone or that fits no rule is dropped
// with 0.
int ReceivePsisiCallback(int32_t handle, const uint8_t *section, uint32_t length) {
    if (isBadSection(handle, section, length)) {
        sm_trace_l4(TRACE_MOD_PSISI, "ReceivePsisiCallback()- invalid parameters. \r\n");
        return -1;
    }
    TableOf table{};
    if (!tableOfHandle(handle, &table)) {
        return 0;
    }
    const int32_t type = messageTypeOf(table, section[0]);
    if (type != kNotClassified) {
        PSISI_SendCmd(static_cast<uint32_t>(type), handle, section, length);
    }
    return 0;
}

int ReceiveEpgCallback(int32_t handle, const uint8_t *section, uint32_t length) {
    if (isBadSection(handle, section, length)) {
        sm_trace_l4(TRACE_MOD_EPG, "ReceiveEpgCallback()- invalid parameters. \r\n");
        return -1;
    }
    TableOf table{};
    // Only the PID is checked here, as one EIT filter with a loose mask can deliver several table
    // ids; section[0] then decides the type.
    if (!tableOfHandle(handle, &table) || table.pid != PSISI_PID_EIT) {
        return 0;
    }
    const int32_t type = guideTypeOf(section[0]);
    if (type == kNotClassified) {
        return -1;
    }
    // EPG_SendCmd signals success with 1, which is turned into this callback's 0.
    return EPG_SendCmd(handle, static_cast<uint32_t>(type), section, length) == 1 ? 0 : -1;
}

// The argument is the timer id that takeTable registered, and it leads back to the slot.
void ReceivePsisiTimeroutCallback(uintptr_t timerId) {
    // These values stay when no slot owns the timer any more; the scan is still sent a message,
    // with 0xFFFF in both fields.
    TableOf table{0xFFFF, 0xFFFF};
    uint16_t collection = 0;
    {
        // The inner block ends the lock before sendTableTimeout posts: a receiving task may itself
        // be waiting for this slot while its queue is full.
        LockedSlot slot = lockSlotByTimer(static_cast<uint32_t>(timerId));
        if (slot) {
            table = TableOf{slot->pid, slot->state.tableId};
        }
        collection = PSISI_GetMonitorCollection();
    }
    sm_trace_l4(TRACE_MOD_PSISI, "%s() - received timeout, 0x%x, 0x%x,line %d\n", __func__,
                table.pid, table.tableId, __LINE__);
    sendTableTimeout(table.pid, table.tableId, collection);
}

} // extern "C"
