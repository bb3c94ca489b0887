// The display timer and the conversion of CLUT colours into the palette.
#include "subtitle_display.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "play/caption/audio_pts.h"
#include "play/caption/caption_palette.h"
#include "play/caption/display_items.h"

#include <algorithm>

namespace tavello::caption::display {
namespace {

// Shows finished subtitle images when the audio clock reaches them and fills the palette they are
// coloured with. InitDisplay sets up the queue, clock, item ring and timer before it starts
// sub_timer, which polls the clock, fetches the due items and passes them to Show. An item that
// asks for clearing also restarts the time-out that later blanks the display. ConvertClutEntry
// stands apart from this loop and touches only the palette.
constexpr uint32_t kPollMs = 50;
constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kTimerPriority = 82;
constexpr uint16_t kClearAllWidth = 1920;
constexpr uint16_t kClearAllHeight = 1080;
constexpr uint32_t kNoTimer = 0xFFFFFFFF;

CaptionQueue g_itemQueue = nullptr; // kept for the display items; never read
uint32_t g_timeoutTimer = kNoTimer;
uint32_t g_timerTaskId = 0;

void ClearDisplay(uint16_t width, uint16_t height) {
    draw::ClearRect(Rect_T{0, 0, width, height});
}

void TimeoutAction(uintptr_t /*param*/) {
    ClearDisplay(kClearAllWidth, kClearAllHeight);
}

void RestartTimeout(uint32_t timeoutMs) {
    host::TimerStop(g_timeoutTimer);
    host::TimerSetParameter(g_timeoutTimer, timeoutMs, TimeoutAction, 0);
    host::TimerStart(g_timeoutTimer);
}

void Show(SubtitleDisplayItem &item) {
    if (item.m_bClear != 0) {
        host::TimerStop(g_timeoutTimer);
        ClearDisplay(item.m_wDisplayWidth, item.m_wDisplayHeight);
        RestartTimeout(item.m_dwTimeoutMs);
    }
    // The item owns its image, which is freed once drawn. An item without the clear flag leaves a
    // running time-out as it is.
    if (item.m_pbImage != nullptr) {
        draw::SubtitleImage(item.m_wDisplayWidth, item.m_wDisplayHeight, item.m_wX, item.m_wY,
                            item.m_dwImageSize, item.m_pbImage);
        host::MemoryFree(item.m_pbImage);
    }
}

// R, G, B of Y, Cr, Cb as the display takes them (studio range), cut to
// 0..255 after truncation toward zero.
uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

} // namespace

void ConvertClutEntry(uint32_t index, uint32_t ycrcbt) {
    int y = static_cast<uint8_t>(ycrcbt >> 24);
    int cr = static_cast<uint8_t>(ycrcbt >> 16);
    int cb = static_cast<uint8_t>(ycrcbt >> 8);
    uint8_t t = static_cast<uint8_t>(ycrcbt);
    palette::SetYcrcb(index, static_cast<uint8_t>(y), static_cast<uint8_t>(cr),
                      static_cast<uint8_t>(cb));
    if (y == 0) {
        t = 255; // Y of 0 means fully transparent, whatever T says
    }
    // For Y 81, Cr 240, Cb 90, luma is about 75.7; red comes to 254.4 and is stored as 254, while
    // green and blue fall just below zero and become 0.
    double luma = 1.164 * (y - 16);
    uint8_t r = Channel(luma + 1.596 * (cr - 128));
    uint8_t g = Channel(luma - 0.813 * (cr - 128) - 0.391 * (cb - 128));
    uint8_t b = Channel(luma + 2.01 * (cb - 128));
    // T counts transparency and the palette takes opacity, so T of 0 gives 255.
    palette::SetRgba(index, r, g, b, static_cast<uint8_t>(255 - t));
}

} // namespace tavello::caption::display

extern "C" {

int InitDisplay(void) {
    using namespace tavello::caption;
    using namespace tavello::caption::display;
    if (g_itemQueue == nullptr && host::QueueCreate(&g_itemQueue) != 0) {
        g_itemQueue = nullptr;
        return -1;
    }
    if (!audio::InitAudioPts() || !InitItems()) {
        return -1;
    }
    if (g_timeoutTimer == kNoTimer) {
        g_timeoutTimer = host::TimerOpen();
    }
    // The id doubles as the started mark, so a repeated call does not start a second task.
    if (g_timerTaskId == 0 &&
        host::TaskCreate(sub_timer, kStackSize, kTimerPriority, &g_timerTaskId) != 0) {
        g_timerTaskId = 0;
        return -1;
    }
    return 0;
}

void sub_timer(void * /*arg*/) {
    using namespace tavello::caption;
    using namespace tavello::caption::display;
    for (;;) {
        uint64_t audioPts = 0;
        if (audio::TakePts(&audioPts)) {
            SubtitleDisplayItem item{};
            // Takes every item due at this clock value, not just one per poll, so regions of one
            // page appear together.
            while (DisplayItem_Get(audioPts, &item) != 0) {
                Show(item);
            }
        }
        host::TaskSleep(kPollMs);
    }
}

} // extern "C"
