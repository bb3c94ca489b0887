/*
 * Turns receiver callbacks into console lines and into counts that a waiting command can watch.
 * The events listed for registration go to one static handler, which finds its controller in the
 * context pointer, prints the event first and counts it second, so a woken command comes after the
 * printed line. The counts and the stick's ready flag share one mutex, and each counted event
 * wakes the waits through one condition variable. A command has to read the count before it starts
 * an action and hand that value to the wait; read afterwards, the count may already include the
 * awaited event.
 */
#include "rx_controller.h"

#include "rx_callbacks.h"
#include "rx_console.h"

#include "runtime/event.h"
#include "si/dvb_service.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "stick/app/stick_info.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace tavello::rx {

namespace {

// The events the user interface registers for; 9 twice, the second
// registration replacing the first.
constexpr uint32_t kUiEvents[] = {0,  1,  5,  6,  7,  8,  9,  9,  11, 12, 13,
                                  14, 15, 16, 17, 18, 19, 23, 24, 25, 26, 27};
// Events the user interface does not take; printed under a module of their own.
constexpr uint32_t kOwnModule = 5;
constexpr uint32_t kOwnEvents[] = {10, 20, 21, 22};

// The record is copied rather than cast, so the payload needs no special alignment and nothing
// points into it after the callback. A longer payload is accepted and its tail ignored; a null or
// shorter one leaves the output untouched.
template <typename Record> bool copyRecord(Record *out, const uint8_t *payload, uint32_t length) {
    if (payload == nullptr || length < sizeof(Record)) {
        return false;
    }
    std::memcpy(out, payload, sizeof(Record));
    return true;
}

void printProgress(const uint8_t *payload, uint32_t length) {
    static SearchProgressInfo_t info;
    if (!copyRecord(&info, payload, length)) {
        printLine("event 0 short record of %u bytes", length);
        return;
    }
    printLine("event 0 scan %u%% frequency %u tv %u radio %u", info.m_bPercent, info.m_dwSearchFrqn,
              info.m_wTvCount, info.m_wRadioCount);
}

// Serves both events that carry a service key. Without a complete key the line still comes out,
// with the event number alone.
void printServiceKey(uint32_t eventId, const uint8_t *payload, uint32_t length) {
    ServiceKey key{};
    if (!copyRecord(&key, payload, length)) {
        printLine("event %u", eventId);
        return;
    }
    printLine("event %u key %u/%u/%u type %u frequency %u", eventId, key.m_dwNetId, key.m_dwTsId,
              key.m_dwServiceId, key.m_bTunerType, key.m_dwFrqn);
}

void printStickInfo(const uint8_t *payload, uint32_t length) {
    dongle_info info{};
    if (!copyRecord(&info, payload, length)) {
        printLine("event 13 short record of %u bytes", length);
        return;
    }
    // A field may be filled to its last byte. Ending each one here keeps %s from running into the
    // next field, at the price of the last character of a full one.
    for (auto &field : info.m_acField) {
        field[DONGLE_INFO_FIELD_SIZE - 1] = '\0';
    }
    printLine("event 13 stick version \"%s\" chip %s serial %s", info.m_acField[1],
              info.m_acField[3], info.m_acField[4]);
}

// Each byte takes a space and two hex digits, which with the terminator fill the four-byte buffer
// exactly: 0x47 0x1F gives " 47 1f". Bytes after the eighth are left out.
std::string payloadBytes(const uint8_t *payload, uint32_t length) {
    std::string text;
    for (uint32_t i = 0; i < length && i < 8; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02x", payload[i]);
        text += hex;
    }
    return text;
}

} // namespace

void ConsoleController::registerCallbacks(void *context) {
    for (uint32_t id : kUiEvents) {
        EVENT_RegisterNotifyCallback(onEvent, context, EVENT_MODULE_UI, id);
    }
    // The handler ignores the module number, so the ids of both modules share one count map and
    // must not overlap.
    for (uint32_t id : kOwnEvents) {
        EVENT_RegisterNotifyCallback(onEvent, context, kOwnModule, id);
    }
    registerReceiverCallbacks(context);
}

void ConsoleController::guideChanged(void *context) {
    static_cast<ConsoleController *>(context)->seen(kGuideChange);
}

uint32_t ConsoleController::count(uint32_t id) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = counts_.find(id);
    return found == counts_.end() ? 0 : found->second;
}

int ConsoleController::waitForAny(const std::map<uint32_t, uint32_t> &since,
                                  std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    int came = -1;
    // The condition is tested under the lock before the first sleep, so an event counted between
    // the caller's count() and this call ends the wait at once. When several ids have passed their
    // start, the lowest is returned, because the map is ordered.
    arrived_.wait_for(lock, timeout, [&] {
        for (const auto &[id, start] : since) {
            if (counts_[id] > start) {
                came = static_cast<int>(id);
                return true;
            }
        }
        return false;
    });
    return came;
}

bool ConsoleController::stickReady() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return stickReady_;
}

bool ConsoleController::waitForStickReady(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [this] { return stickReady_; });
}

void ConsoleController::seen(uint32_t id) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++counts_[id];
        if (id == EVENT_STICK_READY || id == EVENT_STICK_OUT) {
            stickReady_ = id == EVENT_STICK_READY;
        }
    }
    // Waits with different conditions share this variable, so all of them are woken and each tests
    // its own.
    arrived_.notify_all();
}

void ConsoleController::onEvent(uint32_t, uint32_t eventId, void *context, void *payload,
                                uint32_t length) {
    auto *controller = static_cast<ConsoleController *>(context);
    const auto *bytes = static_cast<const uint8_t *>(payload);
    controller->printEvent(eventId, bytes, length);
    controller->seen(eventId);
    // The 100 % record counts twice, as event 0 and as kScanComplete, so a wait can tell the end
    // of a scan from ordinary progress. The length is checked before the byte is read.
    if (eventId == EVENT_SEARCH_PROGRESS && bytes != nullptr &&
        length >= sizeof(SearchProgressInfo_t) &&
        bytes[offsetof(SearchProgressInfo_t, m_bPercent)] == 100) {
        controller->seen(kScanComplete);
    }
}

void ConsoleController::printEvent(uint32_t eventId, const uint8_t *payload, uint32_t length) {
    switch (eventId) {
    case EVENT_SEARCH_PROGRESS:
        printProgress(payload, length);
        break;
    case EVENT_SEARCH_FINISHED:
        printLine("event 1 scan stopped");
        break;
    case EVENT_STICK_IN:
        printLine("event 5 stick in");
        break;
    case EVENT_STICK_OUT:
        printLine("event 6 stick out");
        break;
    case EVENT_STICK_READY:
        printLine("event 7 stick ready");
        break;
    case EVENT_SERVICE_PLAYING:
    case EVENT_FORCE_TUNE:
        printServiceKey(eventId, payload, length);
        break;
    case EVENT_CHANNEL_LIST_LOADED:
        printLine("event 11 channel list loaded");
        break;
    case EVENT_STICK_CAM_INFO:
        printStickInfo(payload, length);
        break;
    case EVENT_CHANNEL_NEED_UPDATE: {
        printLine("event 23 change channel lock!");
        const uint8_t update = 1; // as the main window answers: update the list at once
        MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_UPDATE_CONFIRM, &update, sizeof(update));
        break;
    }
    default:
        printLine("event %u length %u%s", eventId, length,
                  payload != nullptr ? payloadBytes(payload, length).c_str() : "");
        break;
    }
}

} // namespace tavello::rx
