/*
 * Turns the emissions of a KvController into SeenSignal values that a test can read after the
 * slots have returned. The constructor connects one lambda per signal; it copies what the pointer
 * arguments lead to and hands the result to Record, which notes the thread, runs the check set
 * through OnSlot and appends to m_seen. Direct slots run on the emitting thread and the others on
 * the recorder's own, so m_mutex guards m_seen, m_check and m_teletext. Readers get copies made
 * under that mutex, so they may ask while receiver threads still emit.
 */
#include "controller_recorder.h"

#include "task_names.h"
#include "wait_with_events.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>
#include <future>

namespace tavello::test {

namespace {

// Copies sizeof(Record) bytes, padding included, and does not follow pointers inside the record:
// for a Bitmap_T only the descriptor is kept, not its planes. A null pointer gives a null array.
template <typename Record> QByteArray BytesOf(const Record *record) {
    return record == nullptr ? QByteArray()
                             : QByteArray(reinterpret_cast<const char *>(record), sizeof(Record));
}

// Length + 1 bytes, so that the terminating NUL is seen too.
QByteArray TextOf(const uint8_t *text, uint32_t length) {
    // A length of 4 reads 5 bytes, so the buffer must be readable one byte past its text. A text
    // of length 0 with a valid pointer gives one byte, which keeps it distinct from the null array
    // of a null pointer.
    return text == nullptr ? QByteArray()
                           : QByteArray(reinterpret_cast<const char *>(text), int(length) + 1);
}

SeenSignal Named(const char *name, QByteArray record = QByteArray(),
                 std::vector<qlonglong> values = {}) {
    SeenSignal seen;
    seen.name = name;
    seen.record = std::move(record);
    seen.values = std::move(values);
    return seen;
}

} // namespace

// Has to run on the GUI thread: m_guiThread is taken from the constructing thread, and automatic
// connections deliver to the thread this object lives in. Only a reference to the controller is
// kept.
ControllerRecorder::ControllerRecorder(KvController &controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_guiThread(QThread::currentThreadId()) {
    KvController *c = &controller;
    connect(c, &KvController::CloseMmiDisplaySig, this,
            [this] { Record(Named("CloseMmiDisplaySig")); });
    connect(c, &KvController::CiMenuUpadtaSig, this, [this](menu_t *menu) {
        SeenSignal seen = Named("CiMenuUpadtaSig", QByteArray(), {menu->itemCount});
        for (const mmi_text_t *text : {&menu->title, &menu->subTitle, &menu->bottom}) {
            seen.texts.append(TextOf(text->pbText, text->u32Length));
        }
        // The count is taken from the record itself, so exactly itemCount choices are read,
        // whether or not they carry a text.
        for (uint32_t i = 0; i < menu->itemCount; ++i) {
            seen.texts.append(TextOf(menu->items[i].pbText, menu->items[i].u32Length));
        }
        Record(std::move(seen));
    });
    connect(c, &KvController::StickPullOutSig, this,
            [this](uint status) { Record(Named("StickPullOutSig", QByteArray(), {status})); });
    connect(c, &KvController::SearchProgressChangedSig, this, [this](SearchProgressInfo_t *info) {
        Record(Named("SearchProgressChangedSig", BytesOf(info)));
    });
    connect(c, &KvController::SignalQualityStrengthChangedSig, this,
            [this](tuner_status_t *status) {
                Record(Named("SignalQualityStrengthChangedSig", BytesOf(status)));
            });
    connect(c, &KvController::MmiEnqInputSig, this, [this](mmiEnq_t *enquiry) {
        SeenSignal seen = Named("MmiEnqInputSig", QByteArray(),
                                {enquiry->blindAnswer, enquiry->answerLength, enquiry->textLength});
        seen.texts.append(TextOf(enquiry->pbText, enquiry->textLength));
        Record(std::move(seen));
    });
    connect(c, &KvController::MailMessageSig, this,
            [this](CaMsgInfo_t *message) { Record(Named("MailMessageSig", BytesOf(message))); });
    connect(c, &KvController::GetService, this,
            [this](int type) { Record(Named("GetService", QByteArray(), {type})); });
    connect(c, &KvController::ChannelUppdateSig, this,
            [this](int flag) { Record(Named("ChannelUppdateSig", QByteArray(), {flag})); });
    connect(c, &KvController::StickNoTsInputSig, this,
            [this] { Record(Named("StickNoTsInputSig")); });
    connect(c, &KvController::ForceTuneSig, this,
            [this](dvb_service_t *service) { Record(Named("ForceTuneSig", BytesOf(service))); });
    // A direct slot runs inside the emission, on the emitter's thread. The extra true tells Record
    // to find out whether the planes lock is held at that moment, which would mean nothing for a
    // queued slot.
    connect(
        c, &KvController::TransparentBoxSig, this,
        [this](Rect_T *rect) { Record(Named("TransparentBoxSig", BytesOf(rect)), true); },
        Qt::DirectConnection);
    connect(c, &KvController::FillBoxSig, this, [this](Rect_T *rect, long colour) {
        Record(Named("FillBoxSig", BytesOf(rect), {colour}));
    });
    connect(c, &KvController::DrawBitmapSig, this, [this](ushort x, ushort y, Bitmap_T *bitmap) {
        TeletextPlanes view;
        {
            // This slot is queued, so a receiver task may be drawing into the planes meanwhile.
            // One lock spans both copies to keep indexes and mask from the same state, and it is
            // released before m_mutex is taken.
            std::lock_guard<std::mutex> lock(m_controller.PlanesLock());
            // The size comes from the view and not from the bitmap's width and height, so pixels
            // has to point at a whole glyph plane even when the block just drawn was small.
            std::memcpy(view.indexes.data(), bitmap->pixels, view.indexes.size());
            std::memcpy(view.mask.data(), bitmap->mask, view.mask.size());
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_teletext = std::move(view);
        }
        Record(Named("DrawBitmapSig", BytesOf(bitmap), {x, y}));
    });
    connect(
        c, &KvController::DrawSubtitleBmp, this,
        [this](ushort w, ushort h, ushort x, ushort y, qlonglong size, void *array) {
            // The image is copied first because the array is deleted in this slot, which owns it
            // from here on.
            SeenSignal seen =
                Named("DrawSubtitleBmp", QByteArray(static_cast<const char *>(array), int(size)),
                      {w, h, x, y, size});
            // Kept only so that a test can compare addresses; after the next statement it no
            // longer points at live memory.
            seen.array = array;
            delete[] static_cast<uint8_t *>(array);
            Record(std::move(seen), true);
        },
        Qt::DirectConnection);
    connect(
        c, &KvController::DrawSubtitleBitmap, this,
        [this](ushort w, ushort h, ushort x, ushort y, Bitmap_T *bitmap) {
            // Gets from the descriptor to the record around it, which requires the Bitmap_T to lie
            // at the very start of a SubtitleRegionBitmap.
            const auto *region = reinterpret_cast<const SubtitleRegionBitmap *>(bitmap);
            SeenSignal seen = Named("DrawSubtitleBitmap", BytesOf(bitmap), {w, h, x, y});
            // Rows lie w bytes apart, the width of the display and not of the region: at 720 x 576
            // this copies 414,720 bytes, and pixel (x, y) is byte y * w + x.
            seen.plane = QByteArray(reinterpret_cast<const char *>(bitmap->pixels), int(w) * h);
            seen.mask = QByteArray(reinterpret_cast<const char *>(bitmap->mask), int(w) * h);
            seen.clut =
                QByteArray(reinterpret_cast<const char *>(region->clut), int(sizeof(region->clut)));
            Record(std::move(seen), true);
        },
        Qt::DirectConnection);
    connect(c, &KvController::BackMoreEsInfoSig, this,
            [this](MoreInfo_t *info) { Record(Named("BackMoreEsInfoSig", BytesOf(info))); });
    connect(c, &KvController::StickUpdateAvailableSig, this, [this](bool available) {
        Record(Named("StickUpdateAvailableSig", QByteArray(), {available}));
    });
    connect(c, &KvController::StickRunLoaderSig, this,
            [this](bool running) { Record(Named("StickRunLoaderSig", QByteArray(), {running})); });
    connect(c, &KvController::StickStoredSig, this,
            [this](bool stored) { Record(Named("StickStoredSig", QByteArray(), {stored})); });
    connect(c, &KvController::StickUpgradeStatusSig, this, [this](bool ok, const char *code) {
        // The length is given explicitly because the bytes may contain NULs; code must have nine
        // readable bytes.
        Record(Named("StickUpgradeStatusSig", QByteArray(code, 9), {ok}));
    });
    connect(c, &KvController::NoUpgradeSwSig, this, [this] { Record(Named("NoUpgradeSwSig")); });
    connect(c, &KvController::StickTriggerStatusSig, this, [this](bool triggered) {
        Record(Named("StickTriggerStatusSig", QByteArray(), {triggered}));
    });
    connect(c, &KvController::StickCamInfoSig, this,
            [this](dongle_info *info) { Record(Named("StickCamInfoSig", BytesOf(info))); });
    connect(c, &KvController::ServiceNotInListSig, this,
            [this] { Record(Named("ServiceNotInListSig")); });
    connect(c, &KvController::ServiceNotInTsSig, this,
            [this] { Record(Named("ServiceNotInTsSig")); });
    connect(c, &KvController::ChannelNeedUpdateSig, this,
            [this] { Record(Named("ChannelNeedUpdateSig")); });
    connect(c, &KvController::ChannelForceSacnSig, this,
            [this] { Record(Named("ChannelForceSacnSig")); });
    connect(c, &KvController::EpgEventInfoChangeSig, this,
            [this](EPG_EventChangeInfo_t *info, int type) {
                Record(Named("EpgEventInfoChangeSig", BytesOf(info), {type}));
            });
    connect(c, &KvController::EpgDateTimeChangeSig, this,
            [this] { Record(Named("EpgDateTimeChangeSig")); });
    connect(c, &KvController::ResetFilterGraphSig, this,
            [this] { Record(Named("ResetFilterGraphSig")); });
}

// Called by every slot, on whichever thread it runs. The task name is filled in only off the GUI
// thread, and planesLocked stays false for queued slots and for direct ones on the GUI thread.
void ControllerRecorder::Record(SeenSignal seen, bool direct) {
    seen.onGuiThread = QThread::currentThreadId() == m_guiThread;
    if (!seen.onGuiThread) {
        seen.task = CurrentTaskName();
    }
    if (direct && !seen.onGuiThread) {
        seen.planesLocked = PlanesLockHeldElsewhere();
    }
    std::function<void(const SeenSignal &)> check;
    {
        // The function is copied under the mutex and called without it, so a check may itself call
        // Seen or Count without locking m_mutex twice.
        std::lock_guard<std::mutex> lock(m_mutex);
        check = m_check;
    }
    // Runs before the append, so a check that counts emissions does not yet find the one it was
    // given.
    if (check) {
        check(seen);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(std::move(seen));
}

// Asked from another thread: the slot's own thread may not try a lock it
// may hold.
bool ControllerRecorder::PlanesLockHeldElsewhere() const {
    std::mutex &planes = m_controller.PlanesLock();
    // The async policy is needed: a deferred call would run inside get(), on the very thread that
    // may hold the lock. The answer says that the lock is taken, not by whom.
    return std::async(std::launch::async,
                      [&planes] {
                          if (!planes.try_lock()) {
                              return true;
                          }
                          planes.unlock();
                          return false;
                      })
        .get();
}

std::vector<SeenSignal> ControllerRecorder::Seen(const std::string &name) const {
    std::vector<SeenSignal> found;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const SeenSignal &seen : m_seen) {
        if (seen.name == name) {
            found.push_back(seen);
        }
    }
    return found;
}

std::vector<SeenSignal> ControllerRecorder::All() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

// Seen takes m_mutex, so this must not be called with the mutex held.
size_t ControllerRecorder::Count(const std::string &name) const {
    return Seen(name).size();
}

// Counts from the construction of the recorder, not from this call, so a second wait for the same
// signal needs a larger n.
bool ControllerRecorder::WaitFor(const std::string &name, size_t n,
                                 std::chrono::milliseconds timeout) const {
    return WaitWithEvents(
        std::to_string(n) + " emissions of " + name, [&] { return Count(name) >= n; }, timeout);
}

// Empty until the first DrawBitmapSig slot has run.
std::optional<TeletextPlanes> ControllerRecorder::LastTeletextView() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_teletext;
}

// An empty function removes the check. A slot that copied the old one just before may still be
// running it on another thread.
void ControllerRecorder::OnSlot(std::function<void(const SeenSignal &)> check) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_check = std::move(check);
}

} // namespace tavello::test
