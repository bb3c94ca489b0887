// The page renderer: level 1 presentation of the rows of one page (spacing
// attributes, colours, mosaics, double height, national characters) into
// the header row and the screen buffers.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_RENDERER_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_RENDERER_H

#include <stdint.h>

namespace tavello::caption::teletext {

// rows: count units in row order, header first. wholePage: the header's
// columns 8-39 and every row, then the body goes to the user interface;
// otherwise only the header clock (columns 32-39) once a whole header was
// drawn.
void RenderPage(const uint8_t *rows, uint32_t count, bool wholePage);

// The G0 table the pages are drawn with (kPlainSet before the first header).
uint32_t PageCharacterSet();

} // namespace tavello::caption::teletext

#endif
