// The teletext side of the caption module as the rest of the module and the
// glue see it: init, PES intake, clearing, the screen and the page functions.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Decimal page numbers: magazine 1-8 (8 sent as 0) and two page digits;
// EN 300 706 clause 7.2 (elements of a page).
#define TELETEXT_FIRST_PAGE 100
#define TELETEXT_LAST_PAGE 899

// Creates the page store, the screen buffers, the queues and the tasks of
// teletext and teletext subtitles; 0, or -1 when a host function or drawing
// slot is missing or something cannot be created.
int module_teletextInit(void);
// Takes one teletext PES packet: 0 when its payload was queued for the main
// task, -1 when the packet is refused or lost.
int module_teletextGetPes(const uint8_t *data, uint32_t length);
// Empties the screen buffers and the page store.
void module_teletextClear(void);

// Page numbers run from 100 to 899; others are ignored.
void teletextSetPage(uint32_t page);
void teletextResetPage(void);
void teletextUpPage(void);
void teletextDownPage(void);
void teletextOriginalPage(void);
uint32_t teletextGetPage(void);
// Page number entry digit by digit; the third digit shows the page.
void teletextGetKey(uint32_t digit);
// The link cursor over the page numbers shown on the page.
void teletextDownLink(void);
void teletextUpLink(void);
void teletextOkLink(void);

#ifdef __cplusplus
}

namespace tavello::caption::teletext {

void ScreenOpen();
void ScreenClose();

// Decodes one PES packet on the calling thread as the intake, the main task
// and the drawing task would, while the main queue stays empty; 0, or -1
// when the packet is refused.
int DecodePesNow(const uint8_t *data, uint32_t length);

} // namespace tavello::caption::teletext
#endif

#endif
