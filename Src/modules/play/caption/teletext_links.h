// Links: the page numbers shown on the page body, found in every text run
// drawn into the screen buffers, and the link cursor with its blinking
// highlight.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_LINKS_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_LINKS_H

#include "teletext_draw.h"

namespace tavello::caption::teletext {

constexpr uint32_t kLinkEntries = 50;
constexpr int32_t kNoLink = -1;

struct LinkEntry {
    uint16_t x; // of the first digit
    uint16_t y;
    uint8_t foreground;
    uint8_t background;
    uint8_t font;
    uint8_t sizeFlags; // 1: double height
    uint8_t digits[3]; // glyphs
    uint8_t used;
};
static_assert(sizeof(LinkEntry) == 12, "link entry layout");

// These three expect the screen lock held.
void ClearLinks();
void RemoveLinksIn(const Area &area);
// Every group of exactly three digits whose first digit is 1-8 is a page
// number; its entry moves to the run's position.
void FindLinks(const TextRun &run);

// The used entries (takes the screen lock).
uint32_t CopyLinks(LinkEntry (&entries)[kLinkEntries]);
// The page number an entry shows.
uint32_t LinkPage(const LinkEntry &entry);

// Body of the link highlight task: every 250 ms redraws the link under the
// cursor, alternately hidden and shown.
void LinkHighlightTask(void *arg);
void HighlightLinkOnce();

} // namespace tavello::caption::teletext

#endif
