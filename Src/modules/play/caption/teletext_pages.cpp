// Page numbers, the header buffer and the page-search animation. The page
// functions run on the user interface thread under the caption lock; the
// animation also runs on the main task and on the task that opens the
// screen, so the state they share is atomic.
#include "teletext_pages.h"

#include "play/caption/caption_mode.h"
#include "play/caption/teletext.h"
#include "teletext_charset.h"
#include "teletext_draw.h"
#include "teletext_fonts.h"
#include "teletext_row_cache.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace tavello::caption::teletext {
namespace {

// "Searching" in text-font glyphs.
constexpr uint8_t kSearching[] = {0x34, 0x46, 0x42, 0x53, 0x44, 0x49, 0x4A, 0x4F, 0x48};
constexpr uint32_t kPageDigitsAt = 10;
constexpr uint8_t kDotGlyph = 15;
constexpr uint8_t kUnderscoreGlyph = 0x5F - 31;
constexpr uint32_t kPageDigits = 3;

std::atomic<uint32_t> g_currentPage{TELETEXT_FIRST_PAGE};
std::atomic<uint32_t> g_originalPage{TELETEXT_FIRST_PAGE};
std::atomic<bool> g_redraw{false};
std::atomic<bool> g_headerEnabled{false};
std::atomic<bool> g_searching{true};
std::atomic<bool> g_animationVisible{false};
std::atomic<uint32_t> g_step{0};
std::atomic<bool> g_keyEntry{false};
uint32_t g_typedDigits[kPageDigits];
uint32_t g_typedCount = 0;
std::atomic<uint8_t> g_header[kHeaderGlyphs];

bool IsPageNumber(uint32_t page) {
    return page >= TELETEXT_FIRST_PAGE && page <= TELETEXT_LAST_PAGE;
}

bool InPageMode() {
    return module_GetMode() == TELECAPTION_MODE;
}

void RebuildHeader() {
    for (uint32_t i = 0; i < kHeaderGlyphs; ++i) {
        g_header[i] = kDotGlyph;
    }
    for (uint32_t i = 0; i < sizeof kSearching; ++i) {
        g_header[i] = kSearching[i];
    }
    g_header[sizeof kSearching] = kSpaceGlyph;
    uint32_t page = g_currentPage;
    g_header[kPageDigitsAt] = DigitGlyph(page / 100);
    g_header[kPageDigitsAt + 1] = DigitGlyph(page / 10 % 10);
    g_header[kPageDigitsAt + 2] = DigitGlyph(page % 10);
    g_header[kPageDigitsAt + kPageDigits] = kSpaceGlyph;
}

// The first count glyphs of the header buffer at the header's place, white
// on black.
void DrawHeader(uint32_t count) {
    uint8_t glyphs[kHeaderGlyphs];
    CopyHeader(glyphs);
    DrawTextRun(TextRun{glyphs, count, kTextFont, kHeaderX, 0, kWhite, kBlack, false});
}

// Blanks the header's place. The header row reaches the user interface as
// text runs whose character pixels are marked in the mask, so it is blanked
// with spaces: the header's own glyphs drawn black on black would stay
// marked as characters and show through a transparent page (the "S" of
// "Searching" left of a found page's header).
void BlankHeader() {
    uint8_t spaces[kHeaderShown];
    std::fill(std::begin(spaces), std::end(spaces), kSpaceGlyph);
    DrawTextRun(TextRun{spaces, kHeaderShown, kTextFont, kHeaderX, 0, kBlack, kBlack, false});
}

void ShowSearchHeader() {
    BlankHeader();
    DrawHeader(kHeaderText + g_step);
    g_animationVisible = true;
}

// Shows the page, or clears the row cache and redraws what is shown when
// the page stays.
void ShowPage(uint32_t page) {
    uint32_t current = g_currentPage;
    if (page != current) {
        g_originalPage = current;
    }
    g_currentPage = page;
    ClearRowCache();
    RebuildHeader();
    RequestRedraw();
}

} // namespace

uint32_t CurrentPage() {
    return g_currentPage;
}

uint32_t OriginalPage() {
    return g_originalPage;
}

void RequestRedraw() {
    g_redraw = true;
}

bool TakeRedraw() {
    return g_redraw.exchange(false);
}

void SetSearching(bool searching) {
    g_searching = searching;
}

bool Searching() {
    return g_searching;
}

void AnimationStep() {
    if (!g_headerEnabled) {
        return;
    }
    uint32_t step = g_step;
    g_step = step >= kLastAnimationStep ? 0 : step + 1;
    if (g_keyEntry || g_searching) {
        ShowSearchHeader();
    }
}

void EndAnimation() {
    if (g_headerEnabled && !g_keyEntry && g_searching && g_animationVisible) {
        BlankHeader();
        g_animationVisible = false;
    }
}

uint32_t AnimationStepCount() {
    return g_step;
}

void EndKeyEntry() {
    g_keyEntry = false;
    g_typedCount = 0;
}

void CopyHeader(uint8_t (&glyphs)[kHeaderGlyphs]) {
    for (uint32_t i = 0; i < kHeaderGlyphs; ++i) {
        glyphs[i] = g_header[i];
    }
}

void OpenPages() {
    RequestRedraw();
    g_headerEnabled = true;
    RebuildHeader();
    AnimationStep();
}

} // namespace tavello::caption::teletext

extern "C" {

void teletextSetPage(uint32_t page) {
    using namespace tavello::caption::teletext;
    if (IsPageNumber(page)) {
        ShowPage(page);
    }
}

void teletextResetPage(void) {
    using namespace tavello::caption::teletext;
    g_currentPage = TELETEXT_FIRST_PAGE;
    g_originalPage = TELETEXT_FIRST_PAGE;
    ClearRowCache();
    RebuildHeader();
    RequestRedraw();
}

void teletextUpPage(void) {
    using namespace tavello::caption::teletext;
    if (InPageMode()) {
        teletextSetPage(g_currentPage + 1);
        EndKeyEntry();
    }
}

void teletextDownPage(void) {
    using namespace tavello::caption::teletext;
    if (InPageMode()) {
        teletextSetPage(g_currentPage - 1);
        EndKeyEntry();
    }
}

void teletextOriginalPage(void) {
    using namespace tavello::caption::teletext;
    if (!InPageMode()) {
        return;
    }
    if (g_originalPage != g_currentPage) {
        teletextSetPage(g_originalPage);
    }
    EndKeyEntry();
}

uint32_t teletextGetPage(void) {
    return tavello::caption::teletext::g_currentPage;
}

void teletextGetKey(uint32_t digit) {
    using namespace tavello::caption::teletext;
    bool firstDigit = g_typedCount == 0;
    if (!InPageMode() || digit > 9 || (firstDigit && (digit == 0 || digit == 9))) {
        return;
    }
    g_keyEntry = true;
    g_typedDigits[g_typedCount++] = digit;
    for (uint32_t i = 0; i < kPageDigits; ++i) {
        g_header[kPageDigitsAt + i] =
            i < g_typedCount ? DigitGlyph(g_typedDigits[i]) : kUnderscoreGlyph;
    }
    DrawHeader(kHeaderText);
    if (g_typedCount == kPageDigits) {
        uint32_t page = g_typedDigits[0] * 100 + g_typedDigits[1] * 10 + g_typedDigits[2];
        EndKeyEntry();
        teletextSetPage(page);
    }
}

} // extern "C"
