// Teletext subtitles: the boxed runs of each row of the subtitle page become
// images queued for the subtitle display, placed on the 720 x 576 display.
#include "png_reader.h"
#include "subtitle_display_sets.h"
#include "teletext_fixture.h"
#include "teletext_row_cache.h"

#include <gtest/gtest.h>

namespace tavello::test::teletext {
namespace {

// The text is read from the pixels before png is moved into the struct, so the three members
// describe the same image.
struct ShownRun {
    std::u16string text;
    TakenItem taken;
    DecodedPng png;
};

// Takes the queue's items in order and turns each image back into characters, so a test compares
// text, not pixels. Items taken here are gone from the queue: a second call counts what was fed
// since the first.
std::vector<ShownRun> QueuedRuns() {
    std::vector<ShownRun> runs;
    for (TakenItem &taken : TakeAllItems()) {
        DecodedPng png = DecodePng(taken.png);
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        // A failed decode is reported and the loop goes on.
        EXPECT_TRUE(png.ok) << png.error;
        std::u16string text = ReadRunText(png.pixels, png.width, png.height);
        runs.push_back(ShownRun{text, std::move(taken), std::move(png)});
    }
    return runs;
}

// The defaults give a header that neither erases nor picks another character set. Rows fed after
// it belong to page 0x88 of magazine 8, the page the tests open with OpenSubtitles(0, 0x88).
Bytes SubtitleHeader(bool erase = false, uint8_t national = 0) {
    HeaderFields fields = HeaderOf(8, 0x88);
    fields.erase = erase;
    fields.national = national;
    fields.unitId = 0x03;
    return HeaderUnit(fields);
}

Bytes SubtitleRow(uint8_t row, const std::string &codes) {
    return RowUnit(8, row, codes, 0x03);
}

using TeletextSubtitles = TeletextTest;

TEST_F(TeletextSubtitles, RowsOfTheSubtitlePageBecomeBoxedRuns) {
    OpenSubtitles(0, 0x88);
    // Code 0x0B starts a box, 0x0A ends it and 0x0D switches to double height. "after" stands in a
    // literal of its own because a hex escape takes every hex digit that follows: "\x0Bafter"
    // would read as one escape, \x0Baf.
    Feed({SubtitleHeader(), SubtitleRow(20, "  \x0B\x0BHello\x0A\x0A"),
          SubtitleRow(22, "\x0D\x0B\x0BTwo runs\x0A\x0A  \x0B\x0B"
                          "after\x0A")},
         180000);
    std::vector<ShownRun> runs = QueuedRuns();
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ(u" Hello ", runs[0].text);
    EXPECT_EQ(u" Two runs ", runs[1].text);
    EXPECT_EQ(u" after ", runs[2].text);
    for (const ShownRun &run : runs) {
        const SubtitleDisplayItem &item = run.taken.item;
        EXPECT_EQ(180000u, run.taken.pts);
        EXPECT_EQ(4000u, item.m_dwTimeoutMs);
        EXPECT_EQ(720, item.m_wDisplayWidth);
        EXPECT_EQ(576, item.m_wDisplayHeight);
        EXPECT_LE(item.m_wX + run.png.width, 720u);
        EXPECT_LE(item.m_wY + run.png.height, 576u);
    }
    // Two spaces and two start boxes before the first run: column 4.
    EXPECT_EQ(48 + 121, runs[0].taken.item.m_wX);
    // Row 20 times 20 pixels gives 400. The double-height row below works the same way, 22 * 20 =
    // 440, but its offset is 21 instead of 23.
    EXPECT_EQ(400 + 23, runs[0].taken.item.m_wY) << "normal size";
    EXPECT_EQ(20u, runs[0].png.height);
    EXPECT_EQ(440 + 21, runs[1].taken.item.m_wY) << "double height";
    EXPECT_EQ(40u, runs[1].png.height);
    // The second run starts after the first one's glyphs and its two boxes.
    EXPECT_EQ((2 + 10 + 2 + 2) * 12 + 121, runs[2].taken.item.m_wX);
}

TEST_F(TeletextSubtitles, BoxesOfOneCharacterAndEmptyBoxes) {
    OpenSubtitles(0, 0x88);
    // Row 21 opens and closes a box with no character in it, so just row 20 gives an image: X with
    // a blank cell on each side, 3 * 12 = 36 pixels wide.
    Feed({SubtitleHeader(), SubtitleRow(20, "\x0B\x0BX\x0A\x0A"), SubtitleRow(21, "\x0B\x0B\x0A")});
    std::vector<ShownRun> runs = QueuedRuns();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(u" X ", runs[0].text);
    EXPECT_EQ(36u, runs[0].png.width);
}

TEST_F(TeletextSubtitles, CharactersFailingParityAreShownAsSpaces) {
    OpenSubtitles(0, 0x88);
    Bytes damaged = SubtitleRow(20, "\x0B\x0BHello you\x0A\x0A");
    // Positions count the row's codes from 0, start boxes included: 3 is the "e" of Hello and 8
    // the "y" of you. The blank for "y" follows the real space, hence two spaces before "ou".
    BreakParity(damaged, 3);
    BreakParity(damaged, 8);
    Feed({SubtitleHeader(), damaged});
    std::vector<ShownRun> runs = QueuedRuns();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(u" H llo  ou ", runs[0].text);
}

TEST_F(TeletextSubtitles, CyanOnBlackIsShownWhite) {
    OpenSubtitles(0, 0x88);
    // Both rows ask for cyan text (0x06). Row 21 first makes blue (0x04) its background with 0x1D,
    // so its cyan must stay cyan, while row 20 keeps the black background and turns white.
    Feed({SubtitleHeader(),
          SubtitleRow(20, "\x06\x0B\x0B"
                          "cyan\x0A"),
          SubtitleRow(21, "\x04\x1D\x06\x0B\x0B"
                          "cyan\x0A")});
    std::vector<ShownRun> runs = QueuedRuns();
    ASSERT_EQ(2u, runs.size());
    // The first pixel unlike the top-left one, which is background because a run starts with a
    // blank cell. An image of one colour yields that background, so a run without glyphs fails the
    // comparison.
    auto foreground = [](const DecodedPng &png) {
        for (const Rgba &pixel : png.pixels) {
            if (pixel != png.pixels[0]) {
                return pixel;
            }
        }
        return png.pixels[0];
    };
    EXPECT_EQ((Rgba{255, 255, 255, 255}), foreground(runs[0].png));
    EXPECT_EQ((Rgba{0, 0, 0, 255}), runs[0].png.pixels[0]);
    EXPECT_EQ((Rgba{0, 255, 255, 255}), foreground(runs[1].png));
    EXPECT_EQ((Rgba{0, 0, 255, 255}), runs[1].png.pixels[0]);
}

TEST_F(TeletextSubtitles, UnchangedRowsAreDrawnOnceAndNarrowerRowsClearTheirBand) {
    OpenSubtitles(0, 0x88);
    Feed({SubtitleHeader(), SubtitleRow(20, "\x0B\x0B"
                                            "a long line of text\x0A")});
    // Sent without a new header: the row still belongs to the page opened by the last one.
    Feed({SubtitleRow(20, "\x0B\x0B"
                          "a long line of text\x0A")});
    EXPECT_EQ(1u, QueuedRuns().size()) << "the same row twice is drawn once";
    EXPECT_TRUE(controller_.Boxes().empty());

    Feed({SubtitleRow(20, "\x0B\x0B"
                          "short\x0A")});
    std::vector<ClearedBox> boxes = controller_.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0, boxes[0].rect.x);
    EXPECT_EQ(397, boxes[0].rect.y);
    EXPECT_EQ(720, boxes[0].rect.width);
    EXPECT_EQ(60, boxes[0].rect.height);
    EXPECT_EQ(1u, QueuedRuns().size());

    Feed({SubtitleRow(20, "\x0B\x0B"
                          "a longer line than before\x0A")});
    // The count still stands at the box recorded for the short row, so the longer row added none.
    EXPECT_EQ(1u, controller_.Boxes().size()) << "a wider row covers the old one";
}

TEST_F(TeletextSubtitles, HeaderErasesAndChoosesTheCharacterSet) {
    OpenSubtitles(0, 0x88);
    Feed({SubtitleHeader(false, 1), SubtitleRow(20, "\x0B\x0B{}\x0A")});
    // Row 20 carries the same codes as before, yet it must be drawn again after the erasing
    // header. That makes four runs: one from the first feed, three from this one.
    Feed({SubtitleHeader(true, 7), SubtitleRow(20, "\x0B\x0B{}\x0A"),
          SubtitleRow(21, "\x0B\x0B#\x0A"),
          SubtitleRow(24, "\x0B\x0B"
                          "row 24\x0A")});
    std::vector<ShownRun> runs = QueuedRuns();
    ASSERT_EQ(4u, runs.size());
    EXPECT_EQ(u" \u00E4\u00FC ", runs[0].text) << "German";
    EXPECT_EQ(0, runs[0].taken.item.m_bClear);
    EXPECT_EQ(u" \u00BC\u00BE ", runs[1].text) << "national bits 1 1 1: English";
    EXPECT_EQ(1, runs[1].taken.item.m_bClear) << "the erase comes with the next image";
    EXPECT_EQ(u" \u00A3 ", runs[2].text);
    EXPECT_EQ(0, runs[2].taken.item.m_bClear);
    EXPECT_EQ(u" row 24 ", runs[3].text);
}

TEST_F(TeletextSubtitles, OnlyTheSubtitlePageIsDrawn) {
    OpenSubtitles(0, 0x88);
    HeaderFields other = HeaderOf(8, 0x89);
    other.unitId = 0x03;
    // Rows carry a magazine and a row number but no page, so the header before them decides the
    // page. Here that is 0x89, which is not the open one.
    Feed({HeaderUnit(other), SubtitleRow(20, "\x0B\x0Bnot this page\x0A")});
    Feed({SubtitleHeader(), RowUnit(1, 20, "\x0B\x0Bnor this magazine\x0A", 0x03)});
    EXPECT_TRUE(QueuedRuns().empty());
    // Decimal 889 is magazine 8, page 89, the page of the header called other. The single run
    // afterwards shows that the rows refused earlier were not kept for later.
    ST_TeletextSetPage(889);
    Feed({HeaderUnit(other), SubtitleRow(20, "\x0B\x0Bnow\x0A")});
    EXPECT_EQ(1u, QueuedRuns().size());
}

} // namespace
} // namespace tavello::test::teletext
