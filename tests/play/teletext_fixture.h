// The caption glue with teletext pages or teletext subtitles open on a
// stream without a PES filter, fed on the test's thread.
#ifndef TAVELLO_TESTS_PLAY_TELETEXT_FIXTURE_H
#define TAVELLO_TESTS_PLAY_TELETEXT_FIXTURE_H

#include "caption_fixture.h"
#include "play/caption/teletext.h"
#include "streamkit/teletext_builder.h"
#include "teletext_view.h"

namespace tavello::test::teletext {

using namespace tavello::streamkit;
using namespace tavello::streamkit::teletext;

class TeletextTest : public CaptionTest {
protected:
    void SetUp() override;
    // Teletext pages of a stream on PID 0 (no PES filter), page 100 shown.
    void OpenPages();
    // Teletext subtitles of the page (magazine 0 read as 8, BCD page).
    void OpenSubtitles(uint8_t magazine, uint8_t page);
    // One PES packet of the units, decoded at once.
    void Feed(const std::vector<Bytes> &units, uint64_t pts = 0);
    PageText Text() const;
    std::u16string TextOf(size_t row) const;
};

// Text for a row: the string padded to 40 columns.
std::u16string Padded(const std::u16string &text);

} // namespace tavello::test::teletext

#endif
