#include "psisi_reports.h"

#include "psisi_context.h"
#include "psisi_tables.h"
#include "runtime/sm_bytes.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/zapper.h"

namespace tavello::psisi {

enSerListType listOf(uint8_t status) {
    switch (status) {
    case PSISI_STATUS_SEARCH:
        return SER_LIST_ORIGINAL;
    case PSISI_STATUS_MONITOR:
        return SER_LIST_MONITOR;
    default:
        return SER_LIST_NONE;
    }
}

void reportResult(uint8_t status, const uint8_t *message, uint32_t length) {
    if (status == PSISI_STATUS_SEARCH) {
        SEARCH_SendCmd(SEARCH_CMD_RECEIVE_PSI, message, static_cast<int>(length));
    } else if (status == PSISI_STATUS_MONITOR) {
        MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_RECEIVE, message, length);
    }
}

void sendToZapper(const uint8_t *data, uint32_t length) {
    ZAPPER_SendMsg(ZAPPER_CMD_FILTER_DATA, data, length);
}

void sendTableTimeout(uint16_t pid, uint16_t tableId) {
    uint8_t message[4];
    SM_WriteU16BE(message, pid);
    SM_WriteU16BE(message + 2, tableId);
    SEARCH_SendCmd(SEARCH_CMD_RECEIVE_PSI_TIMEOUT, message, sizeof(message));
    if (tableId == PSISI_TID_PAT || tableId == PSISI_TID_PMT) {
        ZAPPER_SendMsg(ZAPPER_CMD_FILTER_TIMEOUT, message, sizeof(message));
    }
    if (PSISI_GetPsisiTaskStatus() == PSISI_STATUS_MONITOR &&
        (tableId == PSISI_TID_PMT || tableId == PSISI_TID_NIT_ACTUAL)) {
        MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_RECEIVE_TIMEOUT, message, sizeof(message));
    }
}

void sendTuningEntry(const TunerBaseParam &entry) {
    SEARCH_SendCmd(SEARCH_CMD_UPDATE_TUNE_PARAM, &entry, sizeof(entry));
}

} // namespace tavello::psisi
