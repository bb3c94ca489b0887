/*
 * Builds the messages that carry PSI/SI results, time-outs, zapper data and tuning entries to the
 * scan, the monitor and the zapper. sendTableTimeout posts at once, so its callers must hold no
 * table lock. A parse fills an Outbox instead: each entry goes through add(), which copies the
 * bytes with their destination, and send() later replays them in order.
 */
#include "psisi_reports.h"

#include "psisi_context.h"
#include "psisi_tables.h"
#include "runtime/sm_bytes.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/zapper.h"

#include <new>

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

// The collection is widened before the shift, as a uint16_t would become a signed int and a high
// number would reach its sign bit.
uint32_t toMonitor(uint32_t command, uint16_t collection) {
    return command | static_cast<uint32_t>(collection) << MONITOR_PSISI_COLLECTION_SHIFT;
}

void sendTableTimeout(uint16_t pid, uint16_t tableId, uint16_t collection) {
    uint8_t message[4];
    // Both fields are big-endian: PID 0x0011 with table id 0x42 gives the bytes 00 11 00 42.
    SM_WriteU16BE(message, pid);
    SM_WriteU16BE(message + 2, tableId);
    SEARCH_SendCmd(SEARCH_CMD_RECEIVE_PSI_TIMEOUT, message, sizeof(message));
    if (tableId == PSISI_TID_PAT || tableId == PSISI_TID_PMT) {
        ZAPPER_SendMsg(ZAPPER_CMD_FILTER_TIMEOUT, message, sizeof(message));
    }
    // The status is read only now, while the collection was handed in by the caller, so the two
    // can stem from different moments.
    if (PSISI_GetPsisiTaskStatus() == PSISI_STATUS_MONITOR &&
        (tableId == PSISI_TID_PMT || tableId == PSISI_TID_NIT_ACTUAL)) {
        MONITOR_PsisiSendCmd(toMonitor(MONITOR_PSISI_CMD_RECEIVE_TIMEOUT, collection), message,
                             sizeof(message));
    }
}

void Outbox::add(To to, uint32_t command, const void *data, uint32_t length) {
    try {
        const auto *bytes = static_cast<const uint8_t *>(data);
        // The copy lets callers pass buffers on their own stack, which are gone by the time send()
        // runs.
        posts_.push_back(Post{to, command, std::vector<uint8_t>(bytes, bytes + length)});
    } catch (const std::bad_alloc &) {
    }
}

void Outbox::reportResult(uint8_t status, const uint8_t *message, uint32_t length) {
    if (status == PSISI_STATUS_SEARCH) {
        add(To::Search, SEARCH_CMD_RECEIVE_PSI, message, length);
    } else if (status == PSISI_STATUS_MONITOR) {
        // The collection is fixed here and not in send(), which runs after the table is unlocked.
        add(To::Monitor, toMonitor(MONITOR_PSISI_CMD_RECEIVE, PSISI_GetMonitorCollection()),
            message, length);
    }
}

void Outbox::sendToZapper(const uint8_t *data, uint32_t length) {
    add(To::Zapper, ZAPPER_CMD_FILTER_DATA, data, length);
}

void Outbox::sendTuningEntry(const TunerBaseParam &entry) {
    // The entry travels as its raw memory, so TunerBaseParam must stay a plain struct that a byte
    // copy can carry.
    add(To::Search, SEARCH_CMD_UPDATE_TUNE_PARAM, &entry, sizeof(entry));
}

void Outbox::send() {
    for (const Post &post : posts_) {
        const auto length = static_cast<uint32_t>(post.bytes.size());
        switch (post.to) {
        case To::Search:
            SEARCH_SendCmd(post.command, post.bytes.data(), static_cast<int>(length));
            break;
        case To::Monitor:
            MONITOR_PsisiSendCmd(post.command, post.bytes.data(), length);
            break;
        case To::Zapper:
            ZAPPER_SendMsg(post.command, post.bytes.data(), length);
            break;
        }
    }
    // Without this a second send() would post the same messages again.
    posts_.clear();
}

} // namespace tavello::psisi
