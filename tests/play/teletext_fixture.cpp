/*
 * Opens the caption glue in teletext page or subtitle mode, feeds it built PES packets and reads
 * the planes back as text. Decoding runs on the calling thread, so the planes can be checked once
 * Feed returns. SetUp opens neither mode: the test does that before feeding.
 */
#include "teletext_fixture.h"

namespace tavello::test::teletext {

void TeletextTest::SetUp() {
    CaptionTest::SetUp();
    controller_.Clear();
}

void TeletextTest::OpenPages() {
    ASSERT_EQ(0, ST_StartTeletext(TeletextStreamEntry(0)));
}

void TeletextTest::OpenSubtitles(uint8_t magazine, uint8_t page) {
    ASSERT_EQ(0, ST_StartTeletextSubtitle(TeletextStreamEntry(0), magazine, page));
}

void TeletextTest::Feed(const std::vector<Bytes> &units, uint64_t pts) {
    Bytes pes = TeletextPes(units, pts);
    ASSERT_EQ(
        0, tavello::caption::teletext::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size())));
}

PageText TeletextTest::Text() const {
    return ReadPageText(controller_.Planes());
}

std::u16string TeletextTest::TextOf(size_t row) const {
    return RowString(Text()[row]);
}

std::u16string Padded(const std::u16string &text) {
    std::u16string padded = text;
    padded.resize(kTextColumns, u' ');
    return padded;
}

} // namespace tavello::test::teletext
