// The recorded entries and the caption lock that guards them, and the
// teletext page functions of the user interface, which run under that lock.
#include "st_recorded_entries.h"

#include "play/caption/teletext.h"
#include "play/caption_glue.h"
#include "runtime/sm_semaphore_guard.h"

namespace tavello::play {
namespace {

// Holds the current stream entries and hands them out as whole copies, so callers work on a
// snapshot rather than on shared data. The same semaphore covers the teletext page calls, which
// therefore cannot overlap a change of entry. CreateCaptionLock has to succeed before anything
// else here is used. The semaphore is not re-entrant: code between LockCaption and UnlockCaption
// must not call the entry functions or the page functions, or it waits for itself.
SM_SEM g_captionLock = nullptr;
DvbSubtitleEntry g_dvbSubtitle{};
TeletextEntry g_teletext{};

} // namespace

bool CreateCaptionLock() {
    // An existing semaphore counts as success, so a repeated call creates no second one. The
    // initial count of 1 means it starts unlocked.
    return g_captionLock != nullptr || SM_CreateSemaphore(&g_captionLock, "caption", 1) == 0;
}

void DeleteCaptionLock() {
    SM_DeleteSemaphore(g_captionLock);
    // Resetting the handle lets a later CreateCaptionLock make a new semaphore.
    g_captionLock = nullptr;
}

void LockCaption() {
    SM_WaitSemaphore(g_captionLock, SM_WAIT_FOREVER);
}

void UnlockCaption() {
    SM_SignalSemaphore(g_captionLock);
}

DvbSubtitleEntry RecordedDvbSubtitle() {
    runtime::SemaphoreGuard guard(g_captionLock);
    return g_dvbSubtitle;
}

void RecordDvbSubtitle(const DvbSubtitleEntry &entry) {
    runtime::SemaphoreGuard guard(g_captionLock);
    g_dvbSubtitle = entry;
}

TeletextEntry RecordedTeletext() {
    runtime::SemaphoreGuard guard(g_captionLock);
    return g_teletext;
}

void RecordTeletext(const TeletextEntry &entry) {
    runtime::SemaphoreGuard guard(g_captionLock);
    g_teletext = entry;
}

void ClearRecordedEntries() {
    runtime::SemaphoreGuard guard(g_captionLock);
    // Both entries are reset in one hold, so no getter can run between the two.
    g_dvbSubtitle = DvbSubtitleEntry{};
    g_teletext = TeletextEntry{};
}

namespace {

template <typename Action> auto UnderCaptionLock(Action action) -> decltype(action()) {
    LockCaption();
    struct Unlock {
        ~Unlock() { UnlockCaption(); }
    } unlock;
    // The result is formed before the local object's destructor unlocks, so a page number is still
    // read under the lock.
    return action();
}

} // namespace
} // namespace tavello::play

extern "C" {

using tavello::play::UnderCaptionLock;

void ST_TeletextDownPage(void) {
    UnderCaptionLock([] { teletextDownPage(); });
}

void ST_TeletextUpPage(void) {
    UnderCaptionLock([] { teletextUpPage(); });
}

void ST_TeletextGoToIndexPage(void) {
    UnderCaptionLock([] { teletextSetPage(TELETEXT_FIRST_PAGE); });
}

void ST_TeletextOriginalPage(void) {
    UnderCaptionLock([] { teletextOriginalPage(); });
}

void ST_TeletextSetPage(uint32_t page) {
    UnderCaptionLock([page] { teletextSetPage(page); });
}

void ST_TeletextResetPage(void) {
    UnderCaptionLock([] { teletextResetPage(); });
}

uint32_t ST_TeletextGetPage(void) {
    return UnderCaptionLock([] { return teletextGetPage(); });
}

} // extern "C"
