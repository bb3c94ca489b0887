// Starting and stopping captions. One caption-control lock serialises every
// start and stop as a whole, so a stop from the zapper cannot fall between
// the steps of a start from the play task and leave a mode open without its
// PES filter or a filter without its mode. It is the outermost lock and is
// never taken on the "pes" task, the demultiplexer's or the source filter's
// thread, the caption tasks or in a drawing callback; the steps inside call
// each other's unlocked forms, as no semaphore is re-entrant. Also the
// start-up of the caption glue and the feeds into the caption module.
#include "pes_filter.h"
#include "play/caption/audio_pts.h"
#include "play/caption/caption_mode.h"
#include "play/caption/display_items.h"
#include "play/caption/subtitle_decoder.h"
#include "play/caption/teletext.h"
#include "play/caption_glue.h"
#include "play/caption_osd_callbacks.h"
#include "runtime/sm_semaphore_guard.h"
#include "st_os_table.h"
#include "st_recorded_entries.h"

namespace tavello::play {
namespace {

constexpr uint16_t kLowestPesPid = 1;
constexpr uint16_t kHighestPesPid = 8190;

SM_SEM g_controlLock = nullptr;

bool HasPesPid(uint16_t pid) {
    return pid >= kLowestPesPid && pid <= kHighestPesPid;
}

int StopDvbSubtitle() {
    int result = 0;
    DvbSubtitleEntry entry = RecordedDvbSubtitle();
    if (entry.es.kind == ES_KIND_DVB_SUBTITLE) {
        result = ObjectClose();
        if (result == 0) {
            if (HasPesPid(entry.es.pid)) {
                PES_ClosePesFilter(entry.es.pid);
            }
            RecordDvbSubtitle(DvbSubtitleEntry{});
        }
    }
    DisplayItem_Flush(0);
    return result;
}

int StopTeletext() {
    TeletextEntry entry = RecordedTeletext();
    if (entry.es.kind != ES_KIND_TELETEXT) {
        return 0;
    }
    int result = ObjectClose();
    if (result == 0) {
        if (HasPesPid(entry.es.pid)) {
            PES_ClosePesFilter(entry.es.pid);
        }
        RecordTeletext(TeletextEntry{});
    }
    return result;
}

int StopTeletextSubtitle() {
    ST_TeletextResetPage();
    return StopTeletext();
}

int StopAll() {
    return StopDvbSubtitle() | StopTeletext() | StopTeletextSubtitle();
}

// Opens the teletext mode for the entry and starts its PES filter.
int StartTeletextMode(const TeletextEntry &entry, uint32_t mode) {
    StopAll();
    int result = ObjectOpen(mode);
    if (result != 0) {
        return result;
    }
    module_teletextClear();
    RecordTeletext(entry);
    if (HasPesPid(entry.es.pid)) {
        PES_StartPesFilter(entry.es.pid, PES_TYPE_TELETEXT);
    }
    return 0;
}

// The page number of a teletext descriptor's magazine and BCD page.
uint32_t TeletextPageNumber(uint8_t magazine, uint8_t page) {
    uint32_t hundreds = magazine == 0 ? 8 : magazine;
    return hundreds * 100 + (page >> 4) * 10 + (page & 0x0F);
}

bool CreateControlLock() {
    return g_controlLock != nullptr || SM_CreateSemaphore(&g_controlLock, "captionControl", 1) == 0;
}

} // namespace

} // namespace tavello::play

extern "C" {

using namespace tavello::play;
using tavello::runtime::SemaphoreGuard;

int ST_StartDvbSubtitle(DvbSubtitleEntry entry) {
    if (entry.es.kind != ES_KIND_DVB_SUBTITLE) {
        return -1;
    }
    SemaphoreGuard guard(g_controlLock);
    StopAll();
    int result = ObjectOpen(SUBTITLEBITMAP_MODE);
    if (result != 0) {
        return result;
    }
    RecordDvbSubtitle(entry);
    // The decoder learns its pages before the first packet can arrive.
    subtitleSetPageID(entry.compositionPageId, entry.ancillaryPageId);
    if (HasPesPid(entry.es.pid)) {
        PES_StartPesFilter(entry.es.pid, PES_TYPE_DVB_SUBTITLE);
    }
    return 0;
}

int ST_StartTeletext(TeletextEntry entry) {
    if (entry.es.kind != ES_KIND_TELETEXT) {
        return -1;
    }
    SemaphoreGuard guard(g_controlLock);
    int result = StartTeletextMode(entry, TELECAPTION_MODE);
    if (result == 0) {
        ST_TeletextResetPage();
    }
    return result;
}

int ST_StartTeletextSubtitle(TeletextEntry entry, uint8_t magazine, uint8_t page) {
    if (entry.es.kind != ES_KIND_TELETEXT) {
        return -1;
    }
    SemaphoreGuard guard(g_controlLock);
    int result = StartTeletextMode(entry, SUBTITLETEXT_MODE);
    if (result == 0) {
        ST_TeletextSetPage(TeletextPageNumber(magazine, page));
    }
    return result;
}

int ST_StopDvbSubtitle(void) {
    SemaphoreGuard guard(g_controlLock);
    return StopDvbSubtitle();
}

int ST_StopTeletext(void) {
    SemaphoreGuard guard(g_controlLock);
    return StopTeletext();
}

int ST_StopTeletextSubtitle(void) {
    SemaphoreGuard guard(g_controlLock);
    return StopTeletextSubtitle();
}

int ST_StopAllCaption(void) {
    SemaphoreGuard guard(g_controlLock);
    return StopAll();
}

} // extern "C"

// Start-up of the caption glue and the feeds into the caption module.
namespace tavello::play {
namespace {

const CaptionOsdCallbacks kForwarders = {
    ST_OsdShow,      ST_OsdHide,           ST_OsdOpen,    ST_OsdClose,      ST_OsdReserved1,
    ST_OsdReserved2, ST_OsdTransparentBox, ST_OsdFillBox, ST_OsdDrawBitmap, ST_OsdDrawSubtitleBmp,
};

} // namespace
} // namespace tavello::play

extern "C" {

using namespace tavello::play;

int ST_Init(void) {
    if (!CreateControlLock() || !CreateCaptionLock() || !CreatePrintLock()) {
        return -1;
    }
    ClearRecordedEntries();
    module_SetOsdCallbacks(&kForwarders);
    module_SetOsTable(ST_OsTable());
    module_SetHostServices(ST_HostServices());
    module_teletextInit();
    return module_subtitleInit();
}

void ST_Deinit(void) {
    DeleteCaptionLock();
    DeletePrintLock();
}

int ST_FeedPes(const uint8_t *data, uint32_t length) {
    return module_FeedPes(data, length);
}

uint16_t ST_SetAudioPid(uint16_t pid) {
    return module_SetAudioPid(pid);
}

int ST_FeedAudioPts(const uint8_t *data, uint32_t length) {
    return module_AudioPtsFeed(data, length);
}

void ST_GetPalette(CaptionPaletteEntry **palette, uint8_t *depth) {
    module_GetPalette(palette, depth);
}

} // extern "C"
