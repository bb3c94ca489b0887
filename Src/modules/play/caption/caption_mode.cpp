// Opening and closing the caption modes, and the PES intake by mode.
#include "play/caption/caption_mode.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "play/caption/caption_palette.h"
#include "play/caption/subtitle_decoder.h"
#include "play/caption/teletext.h"

#include <atomic>

namespace tavello::caption {
namespace {

// Size of the flag array below, which is indexed by mode: the highest index is 4, the bitmap
// subtitle mode.
constexpr uint32_t kModeCount = 5;
// Lets a display set that is being drawn finish before the plane is cleared.
constexpr uint32_t kSubtitleCloseDelayMs = 50;

// Holds the one open mode, or DAFAULT_MODE when closed. ObjectOpen and ObjectClose are the only
// writers.
std::atomic<uint32_t> g_mode{DAFAULT_MODE};
std::atomic<bool> g_initialised[kModeCount];

bool HasDecoder(uint32_t mode) {
    return mode == TELECAPTION_MODE || mode == SUBTITLETEXT_MODE || mode == SUBTITLEBITMAP_MODE;
}

void CloseTeletext() {
    host::DebugOutput("ObjectClose()- close to clean.\r\n");
    draw::ClearWholePlaneSlot();
    teletext::ScreenClose();
}

void CloseSubtitles() {
    // The mode is already reset by now, so new PES data is refused and new drawing dropped during
    // the wait; only drawing that has passed its mode check can still finish.
    host::TaskSleep(kSubtitleCloseDelayMs);
    host::DebugOutput("ObjectClose()- close to clean2.\r\n");
    draw::ClearWholePlaneSlot();
    draw::CloseSlot();
    module_subtitleReset();
}

} // namespace

void MarkDecoderInitialised(uint32_t mode) {
    if (HasDecoder(mode)) {
        g_initialised[mode] = true;
    }
}

bool IsDecoderInitialised(uint32_t mode) {
    // HasDecoder comes first because it also keeps the index inside the array: any other mode
    // gives false without a lookup.
    return HasDecoder(mode) && g_initialised[mode];
}

} // namespace tavello::caption

extern "C" {

int ObjectOpen(uint32_t mode) {
    using namespace tavello::caption;
    bool refused = mode == DAFAULT_MODE || mode == VIDEOCAPTION_MODE ||
                   (HasDecoder(mode) && !IsDecoderInitialised(mode));
    uint32_t closed = DAFAULT_MODE;
    // Opens only from the closed state and in one step, so a second open without a close between
    // them gets -1, even from another thread.
    if (refused || !g_mode.compare_exchange_strong(closed, mode)) {
        return -1;
    }
    palette::ClearYcrcb();
    // SUBTITLETEXT_MODE takes neither branch: nothing is opened for it here, though ObjectClose
    // closes it like teletext.
    if (mode == TELECAPTION_MODE) {
        teletext::ScreenOpen();
    } else if (mode == SUBTITLEBITMAP_MODE) {
        draw::OpenSlot();
    }
    return 0;
}

int ObjectClose(void) {
    using namespace tavello::caption;
    // Taking the mode and resetting it in one step means that two closes at once clean up only
    // once; the second gets -1.
    uint32_t mode = g_mode.exchange(DAFAULT_MODE);
    if (mode == DAFAULT_MODE) {
        return -1;
    }
    if (mode == TELECAPTION_MODE || mode == SUBTITLETEXT_MODE) {
        CloseTeletext();
    } else if (mode == SUBTITLEBITMAP_MODE) {
        CloseSubtitles();
    }
    return 0;
}

uint32_t module_GetMode(void) {
    return tavello::caption::g_mode;
}

int module_FeedPes(const uint8_t *data, uint32_t length) {
    using namespace tavello::caption;
    // Read once, so the check and the decoder chosen below go by the same mode even if it is
    // closed meanwhile.
    uint32_t mode = g_mode;
    switch (mode) {
    case DAFAULT_MODE:
        return -1;
    case VIDEOCAPTION_MODE:
        return 0;
    case TELECAPTION_MODE:
    case SUBTITLETEXT_MODE:
        if (!IsDecoderInitialised(mode)) {
            return -1;
        }
        module_teletextGetPes(data, length);
        return 0;
    case SUBTITLEBITMAP_MODE:
        if (!IsDecoderInitialised(mode)) {
            return -1;
        }
        module_subtitleGetPes(data, length);
        return 0;
    default:
        return 0;
    }
}

} // extern "C"
