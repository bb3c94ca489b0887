// The teletext page functions of the user interface, each run under the
// caption lock.
#include "play/caption_glue.h"

#include "play/caption/teletext.h"
#include "st_recorded_entries.h"

namespace tavello::play {
namespace {

// Wraps each teletext call in the caption lock: the lock is taken first, the action runs, and the
// local object's destructor releases it on return, after any result has been formed. The lock is
// not re-entrant, so an action must not take it again.
template <typename Action> auto UnderCaptionLock(Action action) -> decltype(action()) {
    LockCaption();
    struct Unlock {
        ~Unlock() { UnlockCaption(); }
    } unlock;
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
    // The index page is reached as an ordinary page change, to TELETEXT_FIRST_PAGE.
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
