// A teletext page as the page view shows it against the text FFmpeg's
// libzvbi teletext decoder makes of the same page: header columns 8-39 and
// rows 1-23 cell by cell, national characters included; mosaics compared as
// mosaics; the cells where the module draws by its own rules excepted.
#ifndef TAVELLO_TESTS_PLAY_TELETEXT_PAGE_COMPARE_H
#define TAVELLO_TESTS_PLAY_TELETEXT_PAGE_COMPARE_H

#include "teletext_page_text.h"
#include "teletext_streams.h"

#include <string>
#include <vector>

namespace tavello::test::teletext {

// How the header's clock (columns 32-39) is compared: it runs with the
// headers of every page, so it may show a later time than the page's own
// header; a page of a looping stream may show any time of the loop.
enum class HeaderClock { Later, Any };

// The rows that differ, each with both texts; empty when the page agrees.
std::vector<std::string> PageDifferences(uint16_t pid, uint32_t page, const PageText &ours,
                                         const OraclePage &oracle,
                                         HeaderClock clock = HeaderClock::Later);

} // namespace tavello::test::teletext

#endif
