/*
 * Polls a shown teletext view, reading its picture back as text and comparing it with an expected
 * page until nothing differs or time runs out.
 */
#include "teletext_view_oracle.h"

#include "caption_pictures.h"
#include "teletext_page_compare.h"
#include "teletext_page_text.h"

#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"

#include <QTest>

#include <string>
#include <vector>

namespace tavello::test {

bool WaitForOraclePage(const KvTeletextView &view, uint16_t pid, uint32_t page,
                       const teletext::OraclePage &expected, int timeoutMs) {
    std::vector<std::string> differences{"no page shown"};
    // qWaitFor processes events between tries, so newly rendered pages can still reach the view
    // during the wait.
    const bool same = QTest::qWaitFor(
        [&] {
            // Each try replaces the list, so a time-out logs only the last comparison's
            // differences; on success it is empty.
            differences =
                teletext::PageDifferences(pid, page,
                                          teletext::ReadPageText(ForegroundPlanes(
                                              view.TeleTextViewPort->PagePicture().toImage())),
                                          expected, teletext::HeaderClock::Any);
            return differences.empty();
        },
        timeoutMs);
    for (const std::string &difference : differences) {
        qWarning("%s", difference.c_str());
    }
    return same;
}

} // namespace tavello::test
