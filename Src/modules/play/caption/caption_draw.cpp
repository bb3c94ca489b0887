// The host's drawing callbacks and the shims in front of them.
#include "caption_draw.h"

#include "play/caption/caption_mode.h"

#include <atomic>

namespace tavello::caption::draw {
namespace {

// All slots start out null, so each shim below tests its slot before calling it.
CaptionOsdCallbacks g_osd{};
std::atomic<bool> g_outputShown{true};

bool ModeIsOpen() {
    return module_GetMode() != DAFAULT_MODE;
}

// TELECAPTION_MODE is not among them, so ClearRect does nothing while that mode is open.
bool ModeShowsSubtitles() {
    uint32_t mode = module_GetMode();
    return mode == SUBTITLETEXT_MODE || mode == SUBTITLEBITMAP_MODE;
}

// The part of rect inside the plane; false when it starts outside it.
bool ClipToPlane(Rect_T *rect) {
    if (rect->x >= CAPTION_PLANE_WIDTH || rect->y >= CAPTION_PLANE_HEIGHT) {
        return false;
    }
    // Only the overhang is cut off: a rectangle that starts 10 pixels before the right edge with a
    // width of 30 keeps a width of 10.
    if (rect->x + rect->width > CAPTION_PLANE_WIDTH) {
        rect->width = static_cast<uint16_t>(CAPTION_PLANE_WIDTH - rect->x);
    }
    if (rect->y + rect->height > CAPTION_PLANE_HEIGHT) {
        rect->height = static_cast<uint16_t>(CAPTION_PLANE_HEIGHT - rect->y);
    }
    return true;
}

void CallSlot(void (*slot)()) {
    if (slot != nullptr) {
        slot();
    }
}

} // namespace

bool HasSubtitleSlots() {
    return g_osd.open != nullptr && g_osd.close != nullptr && g_osd.transparentBox != nullptr &&
           g_osd.drawBitmap != nullptr && g_osd.drawSubtitleImage != nullptr;
}

bool HasTeletextSlots() {
    // Teletext needs the five subtitle slots as well as its own three.
    return HasSubtitleSlots() && g_osd.show != nullptr && g_osd.hide != nullptr &&
           g_osd.fillBox != nullptr;
}

void OpenSlot() {
    CallSlot(g_osd.open);
}

void CloseSlot() {
    CallSlot(g_osd.close);
}

// Does not ask for the mode, because ObjectClose has already reset it to DAFAULT_MODE when it
// clears the plane; a mode check here would drop that clear.
void ClearWholePlaneSlot() {
    if (g_osd.transparentBox != nullptr) {
        Rect_T plane{0, 0, CAPTION_PLANE_WIDTH, CAPTION_PLANE_HEIGHT};
        g_osd.transparentBox(&plane);
    }
}

void Bitmap(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
            const Bitmap_T *bitmap) {
    if (ModeIsOpen() && g_osd.drawBitmap != nullptr) {
        g_osd.drawBitmap(displayWidth, displayHeight, x, y, bitmap);
    }
}

void SubtitleImage(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                   uint32_t size, const uint8_t *image) {
    if (ModeIsOpen() && g_osd.drawSubtitleImage != nullptr) {
        g_osd.drawSubtitleImage(displayWidth, displayHeight, x, y, size, 0, image);
    }
}

void FillBox(const Rect_T *rect, uint32_t colour) {
    if (ModeIsOpen() && g_osd.fillBox != nullptr) {
        g_osd.fillBox(rect, colour);
    }
}

void ClearRect(const Rect_T &rect) {
    // Clipping changes the rectangle, so it works on a copy and the caller's stays as it was.
    Rect_T clipped = rect;
    if (ClipToPlane(&clipped) && ModeShowsSubtitles() && g_osd.transparentBox != nullptr) {
        g_osd.transparentBox(&clipped);
    }
}

void ShowStep() {
    // The exchange tests and sets the flag in one step, so of two threads calling at once only one
    // reaches the slot. The flag changes even when the slot is empty.
    if (!g_outputShown.exchange(true)) {
        CallSlot(g_osd.show);
    }
}

void HideStep() {
    if (g_outputShown.exchange(false)) {
        CallSlot(g_osd.hide);
    }
}

} // namespace tavello::caption::draw

extern "C" void module_SetOsdCallbacks(const CaptionOsdCallbacks *callbacks) {
    // The table is copied, so the caller need not keep it. Null empties every slot.
    tavello::caption::draw::g_osd = callbacks != nullptr ? *callbacks : CaptionOsdCallbacks{};
}
