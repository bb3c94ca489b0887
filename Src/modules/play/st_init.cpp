// Start-up of the caption glue and the feeds into the caption module.
#include "play/caption_glue.h"

#include "play/caption/audio_pts.h"
#include "play/caption/caption_mode.h"
#include "play/caption/subtitle_decoder.h"
#include "play/caption/teletext.h"
#include "play/caption_osd_callbacks.h"
#include "st_caption_control.h"
#include "st_os_table.h"
#include "st_recorded_entries.h"

namespace tavello::play {
namespace {

// Connects the caption module to the receiver and passes PES data, audio PTS data and palette
// requests on to it. ST_Init() creates the locks, hands over the drawing callbacks and the host
// functions, and then starts teletext and subtitles. The module is given the address of this
// table, which therefore has static storage.
const CaptionOsdCallbacks kForwarders = {
    ST_OsdShow,      ST_OsdHide,           ST_OsdOpen,    ST_OsdClose,      ST_OsdReserved1,
    ST_OsdReserved2, ST_OsdTransparentBox, ST_OsdFillBox, ST_OsdDrawBitmap, ST_OsdDrawSubtitleBmp,
};

} // namespace
} // namespace tavello::play

extern "C" {

using namespace tavello::play;

int ST_Init(void) {
    // The first lock that fails ends the start-up before the module has been given anything.
    if (!CreateControlLock() || !CreateCaptionLock() || !CreatePrintLock()) {
        return -1;
    }
    ClearRecordedEntries();
    module_SetOsdCallbacks(&kForwarders);
    // Both tables go in before the two init calls, so that these can already reach the host
    // functions.
    module_SetOsTable(ST_OsTable());
    module_SetHostServices(ST_HostServices());
    module_teletextInit();
    return module_subtitleInit();
}

void ST_Deinit(void) {
    DeleteCaptionLock();
    // From here on ST_print() finds no lock and returns -1.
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
