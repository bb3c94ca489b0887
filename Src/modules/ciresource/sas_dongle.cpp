// The stick's private application on the SAS resource: its registration,
// the connection record, the one sending function every receiver module
// uses and where each message of the stick goes, by its tag.
#include "ciresource/sas_dongle.h"
#include "ciresource/sas_resource.h"
#include "sas_dongle_walk.h"

#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>

using namespace tavello::sasdongle;

namespace {

// Slot and session number of the last confirmation, in one word so that a
// sender never reads half of an update. 0 until the stick has connected
// (session numbers start at 1).
std::atomic<uint32_t> g_connection{0};

// Slot 1 with session 5 gives 0x00010005. Slot 0 with session 5 gives 5, which still differs from
// the unconnected 0 because session numbers start at 1.
uint32_t packConnection(uint8_t slot, uint16_t ssnb) {
    return static_cast<uint32_t>(slot) << 16 | ssnb;
}

uint8_t slotOf(uint32_t connection) {
    return static_cast<uint8_t>(connection >> 16);
}

uint16_t ssnbOf(uint32_t connection) {
    return static_cast<uint16_t>(connection);
}

std::mutex g_receiversLock;
SAS_Dongle_Receivers g_receivers{};

// Returns a copy so that no receiver runs under the lock: a receiver may call
// SAS_Dongle_SetReceivers without blocking on itself.
SAS_Dongle_Receivers receivers() {
    std::lock_guard<std::mutex> guard(g_receiversLock);
    return g_receivers;
}

// -1 when nothing receives the message.
template <typename Receiver, typename... Arguments>
int deliver(Receiver receiver, uint16_t tag, Arguments... arguments) {
    // The tag serves only the trace here; a receiver that needs it gets it again among the
    // arguments.
    if (receiver == nullptr) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback()-no receiver for tag 0x%x.\r\n", tag);
        return -1;
    }
    return receiver(arguments...);
}

void dispatchStickMessage(const StickMessage &message) {
    // One copy for the whole message: both receivers of a device info answer come from the same
    // set, even if SAS_Dongle_SetReceivers runs in between.
    const SAS_Dongle_Receivers to = receivers();
    const uint16_t tag = message.tag;
    const uint8_t *data = message.data;
    const uint32_t length = message.length;
    switch (tag) {
    case SAS_TAG_TUNER_RESET_RSP:
    case SAS_TAG_TUNER_LOCK_RSP:
    case SAS_TAG_TUNER_STATUS_RSP:
    case SAS_TAG_TUNER_STANDBY_RSP:
    case SAS_TAG_TUNER_RESUME_RSP:
    case SAS_TAG_TUNER_LOCK_STATUS_RSP:
        // The first tag is for deliver's trace, the second is the receiver's own first argument.
        deliver(to.tunerAnswer, tag, tag, data, length);
        break;
    case SAS_TAG_DEVICE_INFO_RSP:
        // The upgrade reads the loader sequence number before the record is
        // published.
        deliver(to.upgradeMessage, tag, tag, data, length);
        deliver(to.deviceInfo, tag, data, length);
        break;
    case SAS_TAG_STICK_TYPE_RSP:
    case SAS_TAG_UPGRADE_STICK:
    case SAS_TAG_UPGRADE_NOTICE:
        deliver(to.upgradeMessage, tag, tag, data, length);
        break;
    case SAS_TAG_CA_MESSAGE:
        // A missing receiver also yields -1, so that case leaves both deliver's trace and this
        // one.
        if (deliver(to.caMessage, tag, data, length) != 0) {
            sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback() - CCAMsg_SasDataProc failed.\r\n");
        }
        break;
    case SAS_TAG_CUSTOMISATION_RSP:
        deliver(to.customisation, tag, data, length);
        break;
    default:
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback()-other tag 0x%x.\r\n", tag);
        break;
    }
}

const uint8_t *applicationId() {
    return reinterpret_cast<const uint8_t *>(SAS_DONGLE_APP_ID);
}

int connected(uint8_t slot, uint16_t ssnb, const uint8_t *data, uint32_t length) {
    // The length is tested first so that the comparison stays within the data.
    if (length < SAS_APP_ID_SIZE || std::memcmp(data, applicationId(), SAS_APP_ID_SIZE) != 0) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback()- invalid data.\r\n");
        return -1;
    }
    // Stored before the event goes out, so that whoever reacts to it by sending already finds the
    // connection. A later confirmation replaces the record.
    g_connection.store(packConnection(slot, ssnb));
    EVENT_SendEvent(EVENT_STICK_READY, nullptr, 0);
    return 0;
}

int messagesArrived(uint8_t slot, uint16_t ssnb, const uint8_t *data, uint32_t length) {
    // Slot and session number must both match the last confirmation. Once another session has been
    // confirmed, messages on the earlier one are refused.
    if (packConnection(slot, ssnb) != g_connection.load()) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback()- the sas session is not connected.\r\n");
        return -1;
    }
    // Messages ahead of a truncated one have already been delivered when the walk stops, and the
    // result is 0 all the same.
    walkStickMessages(data, length, dispatchStickMessage);
    return 0;
}

} // namespace

extern "C" {

void SAS_Dongle_SetReceivers(const SAS_Dongle_Receivers *receivers) {
    std::lock_guard<std::mutex> guard(g_receiversLock);
    // A null pointer clears the whole set; messages arriving afterwards are traced as having no
    // receiver.
    g_receivers = receivers != nullptr ? *receivers : SAS_Dongle_Receivers{};
}

int SAS_Dongle_Register(void) {
    return SAS_AddSasApplication(SAS_Dongle_Callback, applicationId());
}

int SAS_Dongle_SendMsg(uint16_t tag, const uint8_t *data, uint32_t length) {
    // The header is taken off the limit instead of being added to the length, so a huge length
    // cannot wrap around and pass. It also keeps the total within what SAS_SendMsg accepts.
    if (data == nullptr || length == 0 ||
        length > SAS_MAX_MESSAGE_LENGTH - SAS_DONGLE_HEADER_SIZE) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_SendMsg()- invalid parameters \r\n");
        return -1;
    }
    // Loaded once: the test for 0, the slot and the session number all refer to the same
    // connection.
    const uint32_t connection = g_connection.load();
    if (connection == 0) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_SendMsg()- the stick has not connected. \r\n");
        return -1;
    }
    const uint32_t total = SAS_DONGLE_HEADER_SIZE + length;
    auto *message = static_cast<uint8_t *>(SM_Malloc(total));
    if (message == nullptr) {
        return -1;
    }
    // Tag and length go out big-endian, the layout walkStickMessages reads back on arrival. A tag
    // 0x0102 with three data bytes starts 01 02 00 03.
    SM_WriteU16BE(message, tag);
    SM_WriteU16BE(message + 2, static_cast<uint16_t>(length));
    std::memcpy(message + SAS_DONGLE_HEADER_SIZE, data, length);
    const int result = SAS_SendMsg(slotOf(connection), ssnbOf(connection), message, total);
    // SAS_SendMsg queues a copy of its own, so this buffer is freed whether the post worked or
    // not. A result of 0 means queued, not sent.
    SM_Free(message);
    return result;
}

int SAS_Dongle_Callback(uint8_t slot, uint16_t ssnb, uint8_t kind, const uint8_t *data,
                        uint32_t length) {
    if (data == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback()- invalid parameters \r\n");
        return -1;
    }
    switch (kind) {
    case SAS_CALLBACK_CONNECTED:
        return connected(slot, ssnb, data, length);
    case SAS_CALLBACK_MESSAGE:
        return messagesArrived(slot, ssnb, data, length);
    // Other kinds of callback need no action and count as handled.
    default:
        return 0;
    }
}

} // extern "C"
