// The store operations of the user interface's mail views and of the task,
// and the user interface's mail callback.
#include "ccamsg_user_interface.h"
#include "ccamsg_store_file.h"
#include "stick/app/ccamsg.h"

#include "runtime/sm_trace.h"

#include <cstring>
#include <mutex>

using namespace tavello::ccamsg;

namespace tavello::ccamsg {

namespace {

// The callback and its context belong together, so both are read and written under the one lock; a
// call never gets a new callback with an old context.
struct Registration {
    std::mutex lock;
    CCAMsg_NotifyCallback callback = nullptr;
    void *context = nullptr;
};

Registration g_registration;

} // namespace

void notifyUserInterface(const CaMsgInfo_t &record) {
    CCAMsg_NotifyCallback callback = nullptr;
    void *context = nullptr;
    {
        // Only the copying is done under the lock. The callback runs after its release and may
        // therefore register another one itself; a context must stay valid until a call already
        // under way has ended.
        std::lock_guard<std::mutex> guard(g_registration.lock);
        callback = g_registration.callback;
        context = g_registration.context;
    }
    if (callback != nullptr) {
        callback(&record, context);
    }
}

void notifyMailState(bool unreadMailWaits) {
    CaMsgInfo_t record{};
    record.m_MotionType = unreadMailWaits ? 1 : 0;
    notifyUserInterface(record);
}

} // namespace tavello::ccamsg

namespace {

// The value is written only inside the look function, so it keeps its old content when the store
// cannot be read.
int countInto(uint32_t *value, const char *option, uint32_t (*count)(const StoreImage &)) {
    if (value == nullptr) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s param invalid!\n", option);
        return -1;
    }
    return readStore([&](const StoreImage &image) { *value = count(image); });
}

// Runs a change of the mail slots; afterwards, when no unread normal mail is
// left, the user interface is told so.
int changeMail(const std::function<bool(StoreImage &)> &change) {
    // Starts as true so that a failed read or a refused change, which never reach the assignment
    // below, do not announce an empty mailbox.
    bool newNormalLeft = true;
    const int result = updateStore([&](StoreImage &image) {
        if (!change(image)) {
            return StoreChange::Refused;
        }
        newNormalLeft = hasNewNormalMessage(image);
        return StoreChange::Changed;
    });
    // The result is tested as well because the flag is set before the file is written, and a
    // failed write leaves the unread mail in the store. By now updateStore has released the store
    // lock, so the callback may use the store. Example: marking the last new normal message as
    // read gives result 0 and a false flag, and the user interface gets motion type 0.
    if (result == 0 && !newNormalLeft) {
        notifyMailState(false);
    }
    return result;
}

// The value is input here: the age order of the message to change. The failure text is a trace
// format that must take exactly one unsigned argument, that age order.
int changeOneMessage(uint32_t *value, const char *option, const char *failure,
                     bool (*change)(StoreImage &, uint32_t)) {
    if (value == nullptr) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s param invalid!\n", option);
        return -1;
    }
    // An age order holds only until the next erase: after message 2 is erased, the former message
    // 3 is found as 2.
    const uint32_t index = *value;
    const int result = changeMail([&](StoreImage &image) { return change(image, index); });
    if (result != 0) {
        sm_trace_l4(TRACE_MOD_CAMSG, failure, index);
    }
    return result;
}

int eraseAllMessages() {
    // The change never refuses, so the store is written again even when it held no mail.
    return changeMail([](StoreImage &image) {
        eraseMessages(image);
        return true;
    });
}

int eraseCrcList() {
    // Goes straight to updateStore, since the CRC list has no bearing on unread mail and the user
    // interface needs no notice.
    return updateStore([](StoreImage &image) {
        eraseCrcs(image);
        return StoreChange::Changed;
    });
}

} // namespace

extern "C" {

int CCAMsg_File_Option(uint32_t option, uint32_t *value) {
    switch (option) {
    case MSG_OPT_GET_MSG_CNT_ALL:
        return countInto(value, "MSG_OPT_GET_MSG_CNT_ALL", countStored);
    case MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ:
        return countInto(value, "MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ", countNewForced);
    case MSG_OPT_SET_MSG_READ:
        return changeOneMessage(value, "MSG_OPT_SET_MSG_READ",
                                "_msgFile_setMsgRead failed!Value:0x%x\n", markRead);
    case MSG_OPT_ERASE_ONE_MSG:
        return changeOneMessage(value, "MSG_OPT_ERASE_ONE_MSG",
                                "_msgFile_deleteOneMsg failed!Value:0x%x\n", eraseMessage);
    case MSG_OPT_ERASE_ALL_MSG:
        return eraseAllMessages();
    case MSG_OPT_ERASE_CRC:
        return eraseCrcList();
    case MSG_OPT_ERASE_ALL: {
        // The single | makes both erasures run even if one fails; with results 0 and -1 the
        // outcome is -1. Each takes the store lock separately, so another operation can come
        // between them.
        const int result = eraseAllMessages() | eraseCrcList();
        if (result != 0) {
            sm_trace_l4(TRACE_MOD_CAMSG,
                        "_msgFile_deleteAllMsg or _msgFile_eraseCrc failed!rc:0x%x\n",
                        static_cast<unsigned>(result));
        }
        return result;
    }
    default:
        sm_trace_l4(TRACE_MOD_CAMSG, "%s Param error, or not support yet!\n", "CCAMsg_File_Option");
        return 0;
    }
}

int CCAMsg_File_GetMessage(CaMsgInfo_t *destination, uint32_t index) {
    if (destination == nullptr || index >= CCAMSG_SLOTS) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s param invalid!\n", __func__);
        return -1;
    }
    // Tells a store that was read but has no such message from one that could not be read; the two
    // are traced differently, though both return -1.
    bool found = false;
    if (readStore([&](const StoreImage &image) {
            if (const CaMsgInfo_t *message = findByIndex(image, index)) {
                *destination = *message;
                found = true;
            }
        }) != 0) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s _msgFile_read failed!\n", __func__);
        return -1;
    }
    if (!found) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s can not find the message:%d\n", __func__,
                    static_cast<int>(index));
        return -1;
    }
    return 0;
}

int CCAMsg_GetNextMessage(uint32_t messageClass, CaMsgInfo_t *destination) {
    if (destination == nullptr) {
        return -1;
    }
    // Cleared up front, so the caller gets an all-zero record on failure; CCAMsg_File_GetMessage
    // leaves its destination untouched in that case.
    std::memset(destination, 0, sizeof(*destination));
    bool found = false;
    // The result is not needed: after a failed read found is still false, and the call ends in -1
    // just as when no new message of the class is left.
    readStore([&](const StoreImage &image) {
        if (const CaMsgInfo_t *message = nextNewMessage(image, messageClass)) {
            *destination = *message;
            found = true;
        }
    });
    if (!found) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s no forced message left!\n", __func__);
        return -1;
    }
    return 0;
}

int CCAMsg_File_SaveOneMessage(const CaMsgInfo_t *message) {
    if (message == nullptr) {
        return -1;
    }
    // A duplicate CRC returns 0 like a stored message but skips the file write, so 0 means that
    // the store was in order, not that a slot was filled.
    return updateStore([message](StoreImage &image) {
        if (!storeMessage(image, *message)) {
            sm_trace_l4(TRACE_MOD_CAMSG, "%s same crc, do not save.\r\n",
                        "CCAMsg_File_SaveOneMessage");
            return StoreChange::Unchanged;
        }
        return StoreChange::Changed;
    });
}

int CCAMsg_File_SaveCRC(uint16_t crc) {
    return updateStore([crc](StoreImage &image) {
        if (!recordCrc(image, crc)) {
            sm_trace_l4(TRACE_MOD_CAMSG, "%s same crc, do not save.\r\n", "CCAMsg_File_SaveCRC");
            return StoreChange::Unchanged;
        }
        return StoreChange::Changed;
    });
}

int CCAMsg_File_GetCRC(CaMsgCrcEntry_t *destination, uint32_t count) {
    // The count is in entries, not bytes: 10 copies 40 bytes, and the limit of 40 entries keeps
    // the copy inside the list.
    if (destination == nullptr || count > CCAMSG_CRC_ENTRIES) {
        return -1;
    }
    const int result = readStore([&](const StoreImage &image) {
        std::memcpy(destination, image.crcs, count * sizeof(CaMsgCrcEntry_t));
    });
    if (result != 0) {
        // A zeroed entry has order 0, which is not the free mark 255, so callers must go by the
        // return value to tell a failure from real entries.
        std::memset(destination, 0, count * sizeof(CaMsgCrcEntry_t));
    }
    return result;
}

// A null callback ends the notifications, as notifyUserInterface then skips the call.
void CCAMsg_SetMsgNotifyCallback(CCAMsg_NotifyCallback callback, void *context) {
    std::lock_guard<std::mutex> guard(g_registration.lock);
    g_registration.callback = callback;
    g_registration.context = context;
}

} // extern "C"
