// A teletext view's page against the page FFmpeg's libzvbi teletext decoder
// reads: the view's page picture read as a page view (its alpha-255 pixels
// the foreground, so the view in Transparent mode) and compared by the
// receiver's teletext tests' rules and exceptions.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_TELETEXT_VIEW_ORACLE_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_TELETEXT_VIEW_ORACLE_H

#include "teletext_streams.h"

#include <cstdint>

class KvTeletextView;

namespace tavello::test {

// Waits until the view shows the oracle's page of the PID, the header clock
// at any time of the stream; false on time-out, with the rows that still
// differ logged as warnings.
bool WaitForOraclePage(const KvTeletextView &view, uint16_t pid, uint32_t page,
                       const teletext::OraclePage &expected, int timeoutMs);

} // namespace tavello::test

#endif
