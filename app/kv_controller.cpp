/*
 * Registers the controller's static callbacks with the receiver's modules and turns the reports
 * that arrive into Qt signals. A callback enters a ControllerCallbackGuard, gets the controller
 * from it, copies what it needs out of the payload and hands a lambda to Deliver, which emits at
 * once on the GUI thread and queues from other threads. The constructor opens the guard and the
 * destructor closes it, so RegisterCallbacks has to run in between. The state kept here between
 * calls is the last date seen, which has its own mutex because receiver tasks and the GUI thread
 * can both check it.
 */
#include "kv_controller.h"

#include "controller_callback_guard.h"
#include "mmi_copies.h"

#include "graph/direct_show.h"
#include "graph/graph_api.h"
#include "play/caption_osd_callbacks.h"
#include "runtime/event.h"
#include "si/epg_time.h"
#include "si/status_monitor.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A zero record with at most length bytes of the payload at its start.
template <typename Record>
std::shared_ptr<Record> LeadingCopy(const void *payload, uint32_t length, size_t limit) {
    // make_shared with empty parentheses value-initialises the record, so the bytes that the copy
    // below does not reach read as zero.
    auto record = std::make_shared<Record>();
    if (payload != nullptr) {
        // The smallest of the three sizes wins: length keeps the read inside the payload,
        // sizeof(Record) keeps the write inside the record, and limit lets a caller fill less than
        // the record. With a limit of 10 and a 10-byte record, a payload of 5 bytes fills bytes 0
        // to 4 and leaves 5 to 9 zero.
        std::memcpy(record.get(), payload, std::min<size_t>({length, limit, sizeof(Record)}));
    }
    return record;
}

// A zero record, or the whole record when the payload holds one.
template <typename Record> std::shared_ptr<Record> WholeCopy(const void *payload, uint32_t length) {
    auto record = std::make_shared<Record>();
    // All or nothing: a payload even one byte short leaves the whole record zero instead of half
    // filled, and bytes beyond the record's size are ignored. The callers emit their signal in
    // either case, so a slot can receive an all-zero record.
    if (payload != nullptr && length >= sizeof(Record)) {
        std::memcpy(record.get(), payload, sizeof(Record));
    }
    return record;
}

// A missing or empty payload reads as 0, which DeliverFlag passes on as false.
uint8_t FirstByte(const void *payload, uint32_t length) {
    return payload != nullptr && length > 0 ? *static_cast<const uint8_t *>(payload) : 0;
}

// The success byte and the nine bytes after it. The signal's second argument points at byte 1, so
// this size also bounds how far a slot may read from there: nine bytes.
constexpr size_t kUpgradeStatusBytes = 10;
using UpgradeStatus = std::array<char, kUpgradeStatusBytes>;

} // namespace

// The constructing thread is recorded as the GUI thread, and OnGuiThread compares against it. A
// controller built on another thread would make Deliver emit directly in the wrong place.
KvController::KvController(QObject *parent)
    : QObject(parent), m_guiThread(QThread::currentThreadId()) {
    // Done last, when the members are initialised, because from here on a callback can reach them.
    ControllerCallbackGuard::Open(this);
}

KvController::~KvController() {
    // Closing in the destructor body comes before the mutexes, the planes and the QObject base are
    // destroyed, so a callback that is still being waited for can finish using them. Qt then
    // discards the emissions still queued to this object, which frees the records they hold.
    ControllerCallbackGuard::Close(this);
}

// The order of registration is the one the receiver's start-up expects;
// event 9 is taken by the second of its two callbacks.
void KvController::RegisterCallbacks() {
    MONITOR_SetSignNotifyCallback(SignalStatusCallback, this);
    SetPlayNotifyCallback(GraphEventCallback, this);
    // The rows are registered from top to bottom. EVENT_SERVICE_NOT_IN_TS stands in two of them,
    // so swapping those two changes which callback comes second. One callback may serve several
    // events; it then tells them apart by the event id it is given.
    const struct {
        EVENT_NotifyCallback callback;
        uint32_t eventId;
    } events[] = {
        {SearchProgressCallback, EVENT_SEARCH_PROGRESS},
        {SearchProgressCallback, EVENT_SEARCH_FINISHED},
        {StickStatusCallback, EVENT_STICK_IN},
        {StickStatusCallback, EVENT_STICK_OUT},
        {StickStatusCallback, EVENT_STICK_READY},
        {ServiceListCallback, EVENT_CHANNEL_LIST_LOADED},
        {EsInfoCallback, EVENT_ES_MORE_INFO},
        {ChannelUpdateCallback, EVENT_CHANNEL_UPDATE},
        {ChannelNeedUpdateCallback, EVENT_CHANNEL_NEED_UPDATE},
        {ChannelForceScanCallback, EVENT_CHANNEL_FORCE_SCAN},
        {StickUpdateAvailableCallback, EVENT_STICK_UPDATE_AVAILABLE},
        {StickRunLoaderCallback, EVENT_STICK_RUN_LOADER},
        {StickStoredCallback, EVENT_STICK_STORED},
        {StickUpgradeStatusCallback, EVENT_STICK_UPGRADE_STATUS},
        {NoUpgradeSwCallback, EVENT_NO_UPGRADE_SW},
        {StickTriggerStatusCallback, EVENT_STICK_TRIGGER_STATUS},
        {StickCamInfoCallback, EVENT_STICK_CAM_INFO},
        {ServiceNotInListCallback, EVENT_SERVICE_NOT_IN_LIST},
        {NoTsInputCallback, EVENT_SERVICE_NOT_IN_TS},
        {ServiceNotInTsCallback, EVENT_SERVICE_NOT_IN_TS},
        {ForceTuneCallback, EVENT_FORCE_TUNE},
        {ChannelListSavedCallback, EVENT_CHANNEL_LIST_SAVED},
    };
    for (const auto &event : events) {
        // The context is the same pointer that the constructor gave to
        // ControllerCallbackGuard::Open, and each callback builds its guard from it.
        EVENT_RegisterNotifyCallback(event.callback, this, EVENT_MODULE_UI, event.eventId);
    }
    MMI_SetMenuNotifyCallback(MmiMenuCallback, this);
    MMI_SetEnqNotifyCallback(MmiEnquiryCallback, this);
    MMI_SetCloseNotifyCallback(MmiCloseCallback, this);
    CCAMsg_SetMsgNotifyCallback(CaMailCallback, this);
    for (auto setter :
         {ST_SetOsdShowCallback, ST_SetOsdHideCallback, ST_SetOsdOpenCallback,
          ST_SetOsdCloseCallback, ST_SetOsdReserved1Callback, ST_SetOsdReserved2Callback}) {
        // The six hooks share one callback that does nothing. These setters, like the others of
        // the caption and EPG modules below, take the context first and the function second.
        setter(this, CaptionNotifyCallback);
    }
    ST_SetTransparentBoxCallback(this, TransparentBoxCallback);
    ST_SetFillBoxCallback(this, FillBoxCallback);
    ST_SetDrawBitmapCallback(this, DrawBitmapCallback);
    ST_SetDrawSubtitleBmpCallback(this, SubtitleBufferCallback);
    EPG_SetEventChangeNotifyCallback(this, EpgEventChangeCallback);
    EPG_SetDateChangeNotifyCallback(this, EpgDateChangeCallback);
    // m_lastDate starts as year 0, month 0, day 0, so this first check emits EpgDateTimeChangeSig
    // for a real date. On the GUI thread the emission happens before this method returns, and only
    // slots connected by then see it.
    CheckDateChange();
}

// Only the calendar date counts; hour, minute and second are kept with it.
void KvController::CheckDateChange() {
    LastDate now;
    now.seconds = EPG_GetCurrentTime();
    EPG_SecondsToDate(now.seconds, &now.year, &now.month, &now.day, &now.hour, &now.minute,
                      &now.second);
    bool changed = false;
    {
        // Comparing and storing under one lock means that two tasks which both see the same new
        // date raise one signal: the second finds the date already stored.
        std::lock_guard<std::mutex> lock(m_dateLock);
        // All three parts are needed: from 1 May to 1 June only the month differs, and from 1 May
        // to the same day a year later only the year. A clock set back to an earlier day counts as
        // a change too.
        changed = now.year != m_lastDate.year || now.month != m_lastDate.month ||
                  now.day != m_lastDate.day;
        m_lastDate = now;
    }
    // Emitted after the lock is released, because on the GUI thread the slots run inside this
    // call, and one that called CheckDateChange again would block on the mutex its own thread
    // holds.
    if (changed) {
        DeliverSignal(&KvController::EpgDateTimeChangeSig);
    }
}

// The flag is read before the hand-over, so the queued lambda carries a plain bool and does not
// touch the payload after the callback has returned. Any non-zero byte counts as true.
template <typename Signal>
void KvController::DeliverFlag(void *context, const void *payload, uint32_t length, Signal signal) {
    ControllerCallbackGuard guard(context);
    // Once the guard has been closed it yields no controller and the report is dropped. While it
    // does yield one, the destructor waits for this callback, so the pointer holds until the guard
    // leaves scope.
    if (KvController *controller = guard.Controller()) {
        const bool flag = FirstByte(payload, length) != 0;
        controller->Deliver([controller, signal, flag] { (controller->*signal)(flag); });
    }
}

template <typename Signal> void KvController::DeliverEvent(void *context, Signal signal) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        controller->DeliverSignal(signal);
    }
}

void KvController::SignalStatusCallback(const uint8_t *status, uint32_t length, void *context) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        auto record = LeadingCopy<tuner_status_t>(status, length, sizeof(tuner_status_t));
        // The lambda holds the shared pointer by value. That keeps the record alive while it waits
        // in the queue and while the slots run, although the signal itself carries only the bare
        // address.
        controller->Deliver([controller, record] {
            emit controller->SignalQualityStrengthChangedSig(record.get());
        });
    }
}

// Always queued: on the GUI thread the graph calls it from the reset that
// the reset slot started.
void KvController::GraphEventCallback(void *context, uint32_t code, uint32_t, uint32_t) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller != nullptr && code == kPlayNotifyVideoConnectFailed) {
        // Queue is called directly instead of Deliver, which on the GUI thread would emit from
        // inside the graph's running call.
        controller->Queue([controller] { emit controller->ResetFilterGraphSig(); });
    }
}

void KvController::SearchProgressCallback(uint32_t module, uint32_t eventId, void *context,
                                          void *payload, uint32_t length) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller == nullptr || module != EVENT_MODULE_UI) {
        return;
    }
    std::shared_ptr<SearchProgressInfo_t> record;
    if (eventId == EVENT_SEARCH_PROGRESS) {
        record = WholeCopy<SearchProgressInfo_t>(payload, length);
        // Set after the copy, so it replaces whatever state the payload carried. A payload too
        // short for the record still gives a progress report, with state 1 and zeros elsewhere.
        record->m_bSearchState = 1;
    } else {
        // The end of a search carries no payload data: the slot gets zeros with state 2. An event
        // id other than the two registered would arrive with state 0.
        record = std::make_shared<SearchProgressInfo_t>();
        if (eventId == EVENT_SEARCH_FINISHED) {
            record->m_bSearchState = 2;
        }
    }
    controller->Deliver(
        [controller, record] { emit controller->SearchProgressChangedSig(record.get()); });
}

void KvController::StickStatusCallback(uint32_t, uint32_t eventId, void *context, void *,
                                       uint32_t) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // In spite of its name the signal is raised for stick in, out and ready alike; the event
        // id it carries is what tells a slot which one happened.
        controller->Deliver([controller, eventId] { emit controller->StickPullOutSig(eventId); });
    }
}

void KvController::ServiceListCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // GetService is a signal, not a request that returns something; the type is the constant 0
        // here.
        controller->Deliver([controller] { emit controller->GetService(0); });
    }
}

void KvController::EsInfoCallback(uint32_t, uint32_t, void *context, void *payload,
                                  uint32_t length) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        auto record = WholeCopy<MoreInfo_t>(payload, length);
        controller->Deliver(
            [controller, record] { emit controller->BackMoreEsInfoSig(record.get()); });
    }
}

void KvController::ChannelUpdateCallback(uint32_t, uint32_t, void *context, void *payload,
                                         uint32_t length) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // Unlike the flag events, the byte keeps its value: a payload byte of 2 reaches the slot
        // as 2, not as true. Without a payload the flag is 0.
        const int flag = FirstByte(payload, length);
        controller->Deliver([controller, flag] { emit controller->ChannelUppdateSig(flag); });
    }
}

void KvController::ChannelNeedUpdateCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    DeliverEvent(context, &KvController::ChannelNeedUpdateSig);
}

void KvController::ChannelForceScanCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    DeliverEvent(context, &KvController::ChannelForceSacnSig);
}

void KvController::StickUpdateAvailableCallback(uint32_t, uint32_t, void *context, void *payload,
                                                uint32_t length) {
    DeliverFlag(context, payload, length, &KvController::StickUpdateAvailableSig);
}

void KvController::StickRunLoaderCallback(uint32_t, uint32_t, void *context, void *payload,
                                          uint32_t length) {
    DeliverFlag(context, payload, length, &KvController::StickRunLoaderSig);
}

void KvController::StickStoredCallback(uint32_t, uint32_t, void *context, void *payload,
                                       uint32_t length) {
    DeliverFlag(context, payload, length, &KvController::StickStoredSig);
}

void KvController::StickTriggerStatusCallback(uint32_t, uint32_t, void *context, void *payload,
                                              uint32_t length) {
    DeliverFlag(context, payload, length, &KvController::StickTriggerStatusSig);
}

// One byte 1 after a success; after a failure 0 and the four bytes of the
// error code.
void KvController::StickUpgradeStatusCallback(uint32_t, uint32_t, void *context, void *payload,
                                              uint32_t length) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // A failure payload of 0 and four code bytes fills bytes 0 to 4 of the ten. A payload of
        // the single byte 1 gives success and a zero code. An empty payload reads as a failure
        // whose code is zero.
        auto record = LeadingCopy<UpgradeStatus>(payload, length, kUpgradeStatusBytes);
        controller->Deliver([controller, record] {
            // The code pointer leads into the record, so it ends with the emission like the record
            // itself; a slot that needs the code later has to copy the bytes.
            emit controller->StickUpgradeStatusSig((*record)[0] != 0, record->data() + 1);
        });
    }
}

void KvController::NoUpgradeSwCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    DeliverEvent(context, &KvController::NoUpgradeSwSig);
}

void KvController::StickCamInfoCallback(uint32_t, uint32_t, void *context, void *payload,
                                        uint32_t length) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        auto record = WholeCopy<dongle_info>(payload, length);
        controller->Deliver(
            [controller, record] { emit controller->StickCamInfoSig(record.get()); });
    }
}

void KvController::ServiceNotInListCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    DeliverEvent(context, &KvController::ServiceNotInListSig);
}

void KvController::NoTsInputCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    DeliverEvent(context, &KvController::StickNoTsInputSig);
}

void KvController::ServiceNotInTsCallback(uint32_t, uint32_t, void *context, void *, uint32_t) {
    DeliverEvent(context, &KvController::ServiceNotInTsSig);
}

// The key fills the start of a service record; the rest reads as zeros.
void KvController::ForceTuneCallback(uint32_t, uint32_t, void *context, void *payload,
                                     uint32_t length) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // The limit is the size of the key, not of the service record, so extra payload bytes
        // never reach the fields behind the key. This relies on dvb_service_t beginning with the
        // same layout as ServiceKey.
        auto record = LeadingCopy<dvb_service_t>(payload, length, sizeof(ServiceKey));
        controller->Deliver([controller, record] { emit controller->ForceTuneSig(record.get()); });
    }
}

void KvController::ChannelListSavedCallback(uint32_t, uint32_t, void *context, void *payload,
                                            uint32_t length) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    // Without a status byte no signal is raised at all, whereas a flag event without one reports
    // false. The check also keeps length - 1 below from wrapping around.
    if (controller == nullptr || payload == nullptr || length == 0) {
        return;
    }
    const auto *bytes = static_cast<const char *>(payload);
    // Only the value 1 means saved; any other byte counts as a failure, which is stricter than the
    // non-zero test of the flag events.
    const bool saved = bytes[0] == 1;
    // The rest of the payload is the folder name, with its size given, so it needs no terminating
    // zero. For the byte 1 followed by "/tmp" the length is 5, and the slot gets "/tmp" and true;
    // a length of 1 gives an empty folder.
    const QString folder = QString::fromUtf8(bytes + 1, static_cast<int>(length - 1));
    controller->Deliver(
        [controller, folder, saved] { emit controller->ChannelListSavedSig(folder, saved); });
}

int KvController::MmiMenuCallback(const menu_t *menu, void *context) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller != nullptr && menu != nullptr) {
        // The copy is made before the callback returns, and the lambda holds it until the slots
        // have run, so the menu passed to them does not depend on the receiver's own.
        auto copy = std::make_shared<MenuCopy>(*menu);
        controller->Deliver([controller, copy] { emit controller->CiMenuUpadtaSig(copy->Menu()); });
    }
    return -1;
}

// The answer buffer is left untouched, and 0 is returned whether or not a signal was raised. The
// enquiry only travels to the user interface here.
int KvController::MmiEnquiryCallback(const mmiEnq_t *enquiry, uint8_t *, void *context) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller != nullptr && enquiry != nullptr) {
        auto copy = std::make_shared<EnquiryCopy>(*enquiry);
        controller->Deliver(
            [controller, copy] { emit controller->MmiEnqInputSig(copy->Enquiry()); });
    }
    return 0;
}

int KvController::MmiCloseCallback(void *context) {
    DeliverEvent(context, &KvController::CloseMmiDisplaySig);
    return 0;
}

void KvController::CaMailCallback(const CaMsgInfo_t *message, void *context) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller != nullptr && message != nullptr) {
        auto record = std::make_shared<CaMsgInfo_t>(*message);
        controller->Deliver(
            [controller, record] { emit controller->MailMessageSig(record.get()); });
    }
}

void KvController::EpgEventChangeCallback(void *context, EPG_EventChangeInfo_t info,
                                          uint32_t kind) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // The info arrives by value and ends with this call, so it is moved into a shared record
        // whose address is still valid when a queued emission runs.
        auto record = std::make_shared<EPG_EventChangeInfo_t>(info);
        const int type = static_cast<int>(kind);
        controller->Deliver([controller, record, type] {
            emit controller->EpgEventInfoChangeSig(record.get(), type);
        });
    }
}

void KvController::EpgDateChangeCallback(void *context) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        // The report only prompts a check, so a notification without a new calendar date raises no
        // signal. The comparison runs on the calling task; only the emission goes over to the GUI
        // thread.
        controller->CheckDateChange();
    }
}
