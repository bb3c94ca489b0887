// The page state of teletext: the page on screen and the one before it,
// the redraw flag, the header row with its page-search animation, and digit
// entry. The page functions themselves are declared in teletext.h.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_PAGES_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_PAGES_H

#include <stdint.h>

namespace tavello::caption::teletext {

constexpr uint32_t kHeaderGlyphs = 50;
// The header row is drawn from this many glyphs of the buffer, at this x.
constexpr uint32_t kHeaderShown = 25;
constexpr uint16_t kHeaderX = 86;
// "Searching", a space, the page number and a space.
constexpr uint32_t kHeaderText = 13;
constexpr uint32_t kLastAnimationStep = 12;

uint32_t CurrentPage();
uint32_t OriginalPage();

// The page on screen must be drawn again; TakeRedraw clears the request.
void RequestRedraw();
bool TakeRedraw();

// The page-search animation: one step (from the screen open, each page not
// found and each clock tick), and its end once the page is found.
void SetSearching(bool searching);
bool Searching();
void AnimationStep();
void EndAnimation();
uint32_t AnimationStepCount();

void EndKeyEntry();
// Copies the header buffer.
void CopyHeader(uint8_t (&glyphs)[kHeaderGlyphs]);

// What opening the teletext screen does to the page state: the header is
// enabled and rebuilt, the page will be drawn and the animation starts.
void OpenPages();

} // namespace tavello::caption::teletext

#endif
