// The link table, the cursor and its highlight.
#include "teletext_links.h"

#include "caption_host.h"
#include "play/caption/caption_mode.h"
#include "play/caption/teletext.h"
#include "teletext_charset.h"
#include "teletext_fonts.h"
#include "teletext_pages.h"
#include "teletext_screen.h"

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kBlinkMs = 250;
constexpr uint32_t kDigits = 3;

LinkEntry g_links[kLinkEntries];
// An index into g_links. The entry can be freed while the cursor stays on it, so readers check
// used as well.
int32_t g_cursor = kNoLink;
// The entry the last highlight pass drew, kept so that the next pass can restore it once the
// cursor has moved.
int32_t g_highlighted = kNoLink;
bool g_blinkHidden = false;

// Tests only the position of the first digit. The right and bottom edges are exclusive: an entry
// at area.x + area.width is outside.
bool Inside(const LinkEntry &entry, const Area &area) {
    return entry.x >= area.x && entry.x < area.x + area.width && entry.y >= area.y &&
           entry.y < area.y + area.height;
}

bool SameDigits(const LinkEntry &entry, const uint8_t *digits) {
    return entry.digits[0] == digits[0] && entry.digits[1] == digits[1] &&
           entry.digits[2] == digits[2];
}

LinkEntry *EntryAt(uint16_t x, uint16_t y) {
    for (LinkEntry &entry : g_links) {
        if (entry.used != 0 && entry.x == x && entry.y == y) {
            return &entry;
        }
    }
    return nullptr;
}

LinkEntry *FreeEntry() {
    for (LinkEntry &entry : g_links) {
        if (entry.used == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Keeps one entry per page number: when 100 turns up at a new position, its old entry is freed
// first, and a different link already recorded at that position is overwritten. An unchanged link
// is rewritten in its own slot, so a cursor index on it stays valid.
void RecordLink(const TextRun &run, const uint8_t *digits, uint16_t x) {
    LinkEntry *entry = EntryAt(x, run.y);
    if (entry == nullptr || !SameDigits(*entry, digits)) {
        for (LinkEntry &other : g_links) {
            if (other.used != 0 && SameDigits(other, digits)) {
                other.used = 0;
            }
        }
        entry = EntryAt(x, run.y);
        if (entry == nullptr) {
            entry = FreeEntry();
        }
    }
    if (entry == nullptr) {
        return; // the table is full
    }
    *entry = LinkEntry{x,
                       run.y,
                       run.foreground,
                       run.background,
                       static_cast<uint8_t>(run.font),
                       static_cast<uint8_t>(run.doubleHeight ? 1 : 0),
                       {digits[0], digits[1], digits[2]},
                       1};
}

bool AnyLinkUsed() {
    for (const LinkEntry &entry : g_links) {
        if (entry.used != 0) {
            return true;
        }
    }
    return false;
}

// The link's digits; hidden ones in the background colour.
TextRun LinkRun(const LinkEntry &entry, bool hidden) {
    TextRun run{};
    run.glyphs = entry.digits;
    run.count = kDigits;
    run.font = entry.font;
    run.x = entry.x;
    run.y = entry.y;
    run.foreground = hidden ? entry.background : entry.foreground;
    run.background = entry.background;
    run.doubleHeight = entry.sizeFlags != 0;
    return run;
}

// The next used entry from the cursor in steps of step; kNoLink when none.
int32_t NextUsed(int32_t from, int32_t step) {
    for (int32_t i = from + step; i >= 0 && i < static_cast<int32_t>(kLinkEntries); i += step) {
        if (g_links[i].used != 0) {
            return i;
        }
    }
    return kNoLink;
}

// Walks the table in slot order, not screen order, and does not wrap within one step. With no
// cursor, a step of 1 starts from -1 and tests slot 0 first, while a step of -1 starts from 50 and
// tests slot 49 first. Running off either end leaves kNoLink, so the next step in the same
// direction enters again at the opposite end.
void MoveCursor(int32_t step) {
    if (module_GetMode() != TELECAPTION_MODE) {
        return;
    }
    ScreenAccess screen;
    int32_t start = g_cursor;
    if (start == kNoLink) {
        start = step > 0 ? -1 : static_cast<int32_t>(kLinkEntries);
    }
    g_cursor = NextUsed(start, step);
}

} // namespace

void ClearLinks() {
    for (LinkEntry &entry : g_links) {
        entry = LinkEntry{};
    }
    g_cursor = kNoLink;
    g_highlighted = kNoLink;
}

void RemoveLinksIn(const Area &area) {
    for (LinkEntry &entry : g_links) {
        if (entry.used != 0 && Inside(entry, area)) {
            entry.used = 0;
        }
    }
}

void FindLinks(const TextRun &run) {
    if (run.font != kTextFont) {
        return;
    }
    uint32_t i = 0;
    while (i < run.count) {
        uint32_t end = i;
        while (end < run.count && IsDigitGlyph(run.glyphs[end])) {
            ++end;
        }
        uint8_t first = run.glyphs[i];
        if (end - i == kDigits && first > DigitGlyph(0) && first < DigitGlyph(9)) {
            RecordLink(run, run.glyphs + i, static_cast<uint16_t>(run.x + i * kCellWidth));
        }
        // Skips the whole digit group; otherwise 1234 would be tried again from its second digit
        // and recorded as 234. On a non-digit end equals i, so one glyph is stepped over to keep
        // the loop moving.
        i = end > i ? end : i + 1;
    }
}

// Packs the used entries to the front, so positions in the result are not g_links indices.
// Elements past the returned count are left as they were.
uint32_t CopyLinks(LinkEntry (&entries)[kLinkEntries]) {
    ScreenAccess screen;
    uint32_t count = 0;
    for (const LinkEntry &entry : g_links) {
        if (entry.used != 0) {
            entries[count++] = entry;
        }
    }
    return count;
}

uint32_t LinkPage(const LinkEntry &entry) {
    uint32_t page = 0;
    for (uint8_t digit : entry.digits) {
        // Glyphs for 1, 2, 3 give 1, then 12, then 123.
        page = page * 10 + (digit - kFirstDigitGlyph);
    }
    return page;
}

void HighlightLinkOnce() {
    LinkEntry previous{};
    LinkEntry current{};
    bool restorePrevious = false;
    bool blink = false;
    bool hidden = false;
    {
        // Both links are copied under the lock so that their bitmaps can be sent after it is
        // released.
        ScreenAccess screen;
        if (!AnyLinkUsed()) {
            g_cursor = kNoLink;
        }
        // The link the cursor left may have been in its hidden phase, so it is drawn once more in
        // its own colours, unless its entry has been freed.
        if (g_highlighted != kNoLink && g_highlighted != g_cursor &&
            g_links[g_highlighted].used != 0) {
            previous = g_links[g_highlighted];
            restorePrevious = true;
        }
        g_highlighted = g_cursor;
        if (g_cursor != kNoLink && g_links[g_cursor].used != 0) {
            current = g_links[g_cursor];
            g_blinkHidden = !g_blinkHidden;
            hidden = g_blinkHidden;
            blink = true;
        }
    }
    if (restorePrevious) {
        SendRunBitmap(LinkRun(previous, false));
    }
    if (blink) {
        SendRunBitmap(LinkRun(current, hidden));
    }
}

void LinkHighlightTask(void * /*arg*/) {
    for (;;) {
        host::TaskSleep(kBlinkMs);
        HighlightLinkOnce();
    }
}

} // namespace tavello::caption::teletext

extern "C" {

void teletextDownLink(void) {
    tavello::caption::teletext::MoveCursor(1);
}

void teletextUpLink(void) {
    tavello::caption::teletext::MoveCursor(-1);
}

void teletextOkLink(void) {
    using namespace tavello::caption::teletext;
    uint32_t page = 0;
    {
        ScreenAccess screen;
        if (g_cursor != kNoLink && g_links[g_cursor].used != 0) {
            page = LinkPage(g_links[g_cursor]);
        }
    }
    // Zero stands for no link: recorded numbers start with 1-8 and so are at least 100.
    if (page != 0) {
        teletextSetPage(page);
    }
    // Runs without a link too, so digits typed so far are dropped either way.
    EndKeyEntry();
}

} // extern "C"
