// Teletext start-up, clearing, and the teletext screen's open and close.
#include "play/caption/teletext.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "play/caption/caption_mode.h"
#include "teletext_charset.h"
#include "teletext_fonts.h"
#include "teletext_links.h"
#include "teletext_pages.h"
#include "teletext_row_cache.h"
#include "teletext_screen.h"
#include "teletext_store.h"
#include "teletext_tasks.h"

#include <atomic>

namespace tavello::caption::teletext {
namespace {

std::atomic<bool> g_initialised{false};

// The page-store lock, the screen lock and the screen buffers, the row
// cache's guard, the fonts and character tables.
bool CreateBuffersAndLocks() {
    if (!CreateStore() || !CreateScreen() || !CreateRowCache()) {
        return false;
    }
    SetUpFonts();
    BuildCharacterTables();
    return true;
}

} // namespace

void ScreenOpen() {
    {
        ScreenAccess screen;
        ClearLinks();
    }
    ClearRowCache();
    draw::OpenSlot();
    ClearScreen();
    OpenPages();
}

void ScreenClose() {
    draw::CloseSlot();
    draw::ShowStep();
}

} // namespace tavello::caption::teletext

extern "C" {

int module_teletextInit(void) {
    using namespace tavello::caption;
    using namespace tavello::caption::teletext;
    if (!host::HasTasksQueuesAndLocks() || !draw::HasTeletextSlots()) {
        return -1;
    }
    if (g_initialised) {
        return 0;
    }
    if (!CreateBuffersAndLocks() || !CreateTasks()) {
        return -1;
    }
    g_initialised = true;
    // Teletext subtitles run on the same tasks.
    MarkDecoderInitialised(TELECAPTION_MODE);
    MarkDecoderInitialised(SUBTITLETEXT_MODE);
    return 0;
}

void module_teletextClear(void) {
    using namespace tavello::caption::teletext;
    ClearScreen();
    ClearStore();
}

} // extern "C"
