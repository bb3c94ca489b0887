// The recorded entries and the caption lock that guards them.
#include "st_recorded_entries.h"

#include "runtime/sm_semaphore_guard.h"

namespace tavello::play {
namespace {

SM_SEM g_captionLock = nullptr;
DvbSubtitleEntry g_dvbSubtitle{};
TeletextEntry g_teletext{};

} // namespace

bool CreateCaptionLock() {
    return g_captionLock != nullptr || SM_CreateSemaphore(&g_captionLock, "caption", 1) == 0;
}

void DeleteCaptionLock() {
    SM_DeleteSemaphore(g_captionLock);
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
    g_dvbSubtitle = DvbSubtitleEntry{};
    g_teletext = TeletextEntry{};
}

} // namespace tavello::play
