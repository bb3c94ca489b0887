// Teletext pages on screen: when a page is drawn, the header's search
// animation and clock, the page functions, and how the renderer draws
// spacing attributes, mosaics, national characters and links.
#include "teletext_charset.h"
#include "teletext_fixture.h"
#include "teletext_fonts.h"
#include "teletext_links.h"
#include "teletext_pages.h"
#include "teletext_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavello::test::teletext {
namespace {

namespace module = tavello::caption::teletext;

// Pixel size of a character cell. Column c of row r starts at x = c * 12, y = r * 20, so row 23
// begins at y = 460.
constexpr uint32_t kCell = 12;
constexpr uint32_t kRow = 20;

// Counts body draws by their shape: a bitmap as wide as the view that starts right under the
// header row, at y = 20. Header and clock bitmaps lie at y = 0 and are not counted, so the result
// is the number of times a page body was drawn.
size_t BodyDraws(const std::vector<DrawnBitmap> &bitmaps) {
    return static_cast<size_t>(
        std::count_if(bitmaps.begin(), bitmaps.end(), [](const DrawnBitmap &b) {
            return b.y == kRow && b.width == kTeletextViewWidth;
        }));
}

// The header of page 1xx with the clock's seconds at the end of the row.
Bytes Header(uint8_t page, const std::string &clock = "12:00:00", uint8_t magazine = 1) {
    // The text is 16 characters and 8 spaces, then the clock. Header text starts in column 8, so
    // the clock falls in columns 32-39, where the clock test reads it.
    HeaderFields fields = HeaderOf(magazine, page);
    fields.text = "TELETEXT SERVICE        " + clock;
    return HeaderUnit(fields);
}

// The header goes first because the rows carry only their magazine, here 1, and belong to the page
// whose header came last. An empty list gives a page that is nothing but its header.
std::vector<Bytes> Page(uint8_t page, std::initializer_list<std::pair<uint8_t, std::string>> rows) {
    std::vector<Bytes> units{Header(page)};
    for (const auto &row : rows) {
        units.push_back(RowUnit(1, row.first, row.second));
    }
    return units;
}

// Palette index and mask of the page view's pixel.
std::pair<uint8_t, uint8_t> Pixel(const TeletextPlanes &planes, uint32_t x, uint32_t y) {
    size_t at = size_t{y} * kTeletextViewWidth + x;
    return {planes.indexes[at], planes.mask[at]};
}

// Whether the cell's mask shows the glyph of the font.
bool CellShows(const TeletextPlanes &planes, uint32_t row, uint32_t column, uint32_t font,
               uint8_t glyph) {
    // Compares all 12 x 20 pixels of the cell, clear ones as well as set ones, so a stray marked
    // pixel fails just like a missing one. Colours are not looked at; ForegroundOf and
    // BackgroundOf are for those.
    const module::CaptionFont &shown = module::Font(font);
    for (uint32_t y = 0; y < kRow; ++y) {
        uint16_t bits = module::GlyphRow(shown, glyph, y);
        for (uint32_t x = 0; x < kCell; ++x) {
            if (Pixel(planes, column * kCell + x, row * kRow + y).second !=
                (module::PixelSet(bits, x) ? 1 : 0)) {
                return false;
            }
        }
    }
    return true;
}

// A foreground and a background pixel of a cell showing a letter.
uint8_t ForegroundOf(const TeletextPlanes &planes, uint32_t row, uint32_t column) {
    // Takes the first pixel marked in the mask and returns its palette index. A cell without
    // marked pixels, such as a space, gives 0xFF, which none of the tests expects as a colour.
    for (uint32_t y = 0; y < kRow; ++y) {
        for (uint32_t x = 0; x < kCell; ++x) {
            auto pixel = Pixel(planes, column * kCell + x, row * kRow + y);
            if (pixel.second != 0) {
                return pixel.first;
            }
        }
    }
    return 0xFF;
}

uint8_t BackgroundOf(const TeletextPlanes &planes, uint32_t row, uint32_t column) {
    // Reads the top left pixel without looking at its mask, so it suits only cells whose glyph
    // leaves that corner free: letters and spaces, not a full mosaic.
    return Pixel(planes, column * kCell, row * kRow).first;
}

// The first glyphs of the header buffer as the characters they show.
std::u16string HeaderBuffer(size_t count) {
    // The buffer holds glyph numbers of the text font, so each is looked up in the font's
    // character table. count must not exceed kHeaderGlyphs, as the loop does not check it.
    uint8_t glyphs[module::kHeaderGlyphs];
    module::CopyHeader(glyphs);
    std::u16string text;
    for (size_t i = 0; i < count; ++i) {
        text += module::kTextFontCharacters[glyphs[i]];
    }
    return text;
}

bool BodyIsEmpty() {
    // Looks at the module's own screen buffer rather than at the planes put together by the
    // controller. Empty means index 0 in every pixel; text drawn on the normal background leaves
    // index 32 and counts as not empty.
    module::ScreenAccess screen;
    const uint8_t *indexes = screen.Indexes();
    return std::all_of(indexes, indexes + module::kPageWidth * module::kBodyHeight,
                       [](uint8_t index) { return index == 0; });
}

using TeletextPages = TeletextTest;

TEST_F(TeletextPages, PageOnScreenIsDrawnAgainWithEachRow23AndAtTheEndOfItsRows) {
    OpenPages();
    Feed(Page(0x00, {{1, "FIRST"}, {23, "LAST ROW"}}));
    EXPECT_EQ(1u, BodyDraws(controller_.Bitmaps()));
    EXPECT_EQ(Padded(u"FIRST"), TextOf(1));
    // A row without a new header still belongs to page 100, the last page started in magazine 1.
    Feed({RowUnit(1, 23, "LAST ROW AGAIN")});
    EXPECT_EQ(2u, BodyDraws(controller_.Bitmaps()));
    EXPECT_EQ(Padded(u"LAST ROW AGAIN"), TextOf(23));
    Feed({RowUnit(1, 5, "REFRESHED")});
    EXPECT_EQ(2u, BodyDraws(controller_.Bitmaps())) << "a row other than 23 waits for the end";
    Feed({Header(0x01)});
    EXPECT_EQ(3u, BodyDraws(controller_.Bitmaps())) << "the next header of the magazine ends it";
    EXPECT_EQ(Padded(u"REFRESHED"), TextOf(5));
    // This header ends page 101, which is not on screen, and the row after it goes to page 102.
    // Neither touches page 100, so the count stays at three.
    Feed({Header(0x02), RowUnit(1, 5, "PAGE 102")});
    EXPECT_EQ(3u, BodyDraws(controller_.Bitmaps())) << "nothing of page 100 came since";
}

// A page that sends no row 23 (a subtitle page, a page with blank bottom
// rows) is drawn when the broadcast ends its rows: at the next header of its
// magazine, or of any magazine in serial transmission (C11).
TEST_F(TeletextPages, PageWithoutRow23IsDrawnWhenItsRowsEnd) {
    auto header = [](uint8_t magazine, uint8_t page, bool serial = false, bool erase = false) {
        HeaderFields fields = HeaderOf(magazine, page);
        fields.serial = serial;
        fields.erase = erase;
        return HeaderUnit(fields);
    };
    // chosenFirst tells whether the page is chosen before or after its rows arrive. draws is the
    // number of body draws expected after the last units; with 0 the module must still be
    // searching.
    struct Case {
        const char *name;
        bool chosenFirst;
        bool serial;
        std::vector<Bytes> after; // the units after the page's rows
        size_t draws;
    };
    const Case cases[] = {
        {"chosen first, next page of the magazine", true, false, {header(1, 0x02)}, 1},
        {"chosen first, time-filling header", true, false, {header(1, 0xFF)}, 1},
        {"chosen first, the page's own next header",
         true,
         false,
         {header(1, 0x01, false, true)},
         1},
        {"chosen first, parallel, another magazine", true, false, {header(2, 0x00)}, 0},
        {"chosen first, serial, another magazine", true, true, {header(2, 0x00, true)}, 1},
        {"chosen first, rows still coming", true, false, {RowUnit(1, 4, "MORE")}, 0},
        {"chosen after it came", false, false, {RowUnit(2, 1, "OTHER")}, 1},
    };
    for (const Case &c : cases) {
        // The recorder is emptied before the pages are opened again, so draws of the case before
        // do not count. The searching header drawn on opening lies at y = 0 and does not disturb
        // BodyDraws.
        SCOPED_TRACE(c.name);
        controller_.Clear();
        OpenPages();
        if (c.chosenFirst) {
            ST_TeletextSetPage(101);
        }
        // Row 22 is the last one sent, so there is no row 23 to trigger a draw, and nothing has
        // yet ended the rows.
        Feed({header(1, 0x01, c.serial), RowUnit(1, 2, "NO ROW 23"), RowUnit(1, 22, "LAST")});
        EXPECT_EQ(0u, BodyDraws(controller_.Bitmaps()));
        if (!c.chosenFirst) {
            ST_TeletextSetPage(101);
        }
        Feed(c.after);
        EXPECT_EQ(c.draws, BodyDraws(controller_.Bitmaps()));
        EXPECT_EQ(c.draws == 0, module::Searching());
        if (c.draws != 0) {
            // In the case of the page's own next header, that header also erases the stored rows.
            // The text is still found, because the page is drawn before the erasing.
            EXPECT_EQ(Padded(u"NO ROW 23"), TextOf(2));
            EXPECT_EQ(Padded(u"LAST"), TextOf(22));
        }
    }
}

// The subtitle page's shape in page mode: a magazine with this one page,
// each transmission erasing the one before. Each is drawn when the next
// header of the magazine comes, before that header erases it.
TEST_F(TeletextPages, SinglePageMagazineIsDrawnBeforeItsNextHeaderErasesIt) {
    auto erasing = [](uint8_t page) {
        HeaderFields fields = HeaderOf(8, page);
        fields.erase = true;
        return HeaderUnit(fields);
    };
    OpenPages();
    ST_TeletextSetPage(888);
    // The first transmission only fills the store. The header of the second draws "FIRST WORDS"
    // and then erases them, and "NEXT WORDS" waits in turn until the 0xFF header ends it. That
    // makes two body draws for two transmissions.
    Feed({erasing(0x88), RowUnit(8, 22, "FIRST WORDS")});
    EXPECT_TRUE(module::Searching());
    Feed({erasing(0x88), RowUnit(8, 22, "NEXT WORDS")});
    EXPECT_FALSE(module::Searching());
    EXPECT_EQ(Padded(u"FIRST WORDS"), TextOf(22));
    Feed({erasing(0xFF)});
    EXPECT_EQ(Padded(u"NEXT WORDS"), TextOf(22));
    EXPECT_EQ(2u, BodyDraws(controller_.Bitmaps()));
}

TEST_F(TeletextPages, PageWithOnlyItsHeaderIsSearchedFor) {
    OpenPages();
    std::vector<DrawnBitmap> atOpen = controller_.Bitmaps();
    ASSERT_FALSE(atOpen.empty()) << "the screen opens with the searching header";
    EXPECT_EQ(module::kHeaderX, atOpen.back().x);
    // Read after the screen has opened, as the base for the two steps counted further down.
    uint32_t step = module::AnimationStepCount();

    Feed(Page(0x00, {{1, "FOUND"}, {23, "END"}}));
    EXPECT_FALSE(module::Searching());
    EXPECT_FALSE(BodyIsEmpty());
    // Page 102 comes without rows, so the body on screen is emptied and the search goes on. The
    // one body draw counted below is still that of page 100.
    ST_TeletextSetPage(102);
    Feed(Page(0x02, {}));
    EXPECT_TRUE(module::Searching());
    EXPECT_EQ(step + 2, module::AnimationStepCount()) << "one step at open, one now";
    EXPECT_TRUE(BodyIsEmpty());
    EXPECT_EQ(1u, BodyDraws(controller_.Bitmaps()));
    EXPECT_EQ(u"Searching 102 ", HeaderBuffer(14));
    DrawnBitmap last = controller_.Bitmaps().back();
    EXPECT_EQ(module::kHeaderX, last.x);
    // The bitmap covers the search text plus one 12 pixel cell for each step so far, so two more
    // steps make it 24 pixels wider.
    EXPECT_EQ((module::kHeaderText + module::AnimationStepCount()) * kCell, last.width)
        << "the animation shows one more dot each step";
}

// Whether no pixel of the header row between the two x is marked as a
// character.
bool HeaderBlankBetween(const TeletextPlanes &planes, uint32_t fromX, uint32_t toX) {
    // Checks the mask only, over the full 20 lines of the header. The range is half open: toX
    // itself is not read, so a cell's left edge can be passed as the end of the one before it.
    for (uint32_t y = 0; y < kRow; ++y) {
        for (uint32_t x = fromX; x < toX; ++x) {
            if (Pixel(planes, x, y).second != 0) {
                return false;
            }
        }
    }
    return true;
}

// The search header is blanked, not drawn black on black: nothing of it
// stays marked as characters behind the animation's dots or left of a found
// page's header (a transparent page showed the "S" of "Searching" there).
TEST_F(TeletextPages, SearchHeaderLeavesNoCharacterBehind) {
    OpenPages();
    // First pixel to the right of the dots shown so far. From here to the end of the search header
    // nothing may be marked.
    const uint32_t shownEnd =
        module::kHeaderX + (module::kHeaderText + module::AnimationStepCount()) * kCell;
    EXPECT_TRUE(HeaderBlankBetween(controller_.Planes(), shownEnd,
                                   module::kHeaderX + module::kHeaderShown * kCell))
        << "the dots not yet shown";

    Feed(Page(0x00, {{1, "FOUND"}, {23, "END"}}));
    EXPECT_FALSE(module::Searching());
    // Columns 0-7, pixels 0 to 95, are left of a page's header text, so only remains of the search
    // header could be marked there.
    EXPECT_TRUE(HeaderBlankBetween(controller_.Planes(), 0, 8 * kCell));
    EXPECT_EQ(u"        TELETEXT SERVICE", TextOf(0).substr(0, 24));
}

TEST_F(TeletextPages, HeaderClockIsRedrawnWhenItsSecondsMoveOn) {
    OpenPages();
    Feed(Page(0x00, {{1, "BODY"}, {23, "END"}}));
    // A header of another magazine gives the clock its starting time, one second before the first
    // step below.
    Feed({Header(0x50, "12:00:08", 3)});
    struct Step {
        const char *clock;
        bool redrawn;
    };
    // The clock is redrawn when it is one second later than in the header before, whether or not
    // that one was drawn. From 10 to 12 is a jump and is only remembered; 13 is then one second
    // after 12 and is drawn again.
    const Step steps[] = {{"12:00:09", true},
                          {"12:00:09", false},
                          {"12:00:10", true},
                          {"12:00:12", false},
                          {"12:00:13", true}};
    for (const Step &step : steps) {
        controller_.Clear();
        // The clock headers come from page 451 while page 100 is on screen: the clock follows the
        // headers of other pages and magazines too.
        Feed({Header(0x51, step.clock, 4)});
        std::vector<DrawnBitmap> drawn = controller_.Bitmaps();
        // Column 31 starts at x = 372, one cell before the clock's first digit in column 32, so a
        // bitmap that starts with the space before the clock counts as well.
        bool clockDrawn = std::any_of(drawn.begin(), drawn.end(), [](const DrawnBitmap &b) {
            return b.y == 0 && b.x >= 31 * kCell;
        });
        EXPECT_EQ(step.redrawn, clockDrawn) << step.clock;
        // True for an empty list, so steps that draw nothing pass. A body draw at y = 20 would
        // fail it.
        bool onlyClock = std::all_of(drawn.begin(), drawn.end(), [](const DrawnBitmap &b) {
            return b.y == 0 && (b.x >= 31 * kCell || b.x == module::kHeaderX);
        });
        EXPECT_TRUE(onlyClock) << step.clock;
        if (step.redrawn) {
            std::string clock(step.clock);
            EXPECT_EQ(std::u16string(clock.begin(), clock.end()), TextOf(0).substr(32, 8));
        }
    }
}

TEST_F(TeletextPages, PageFunctions) {
    OpenPages();
    // Going from 123 to 100 leaves 123 as the original page. The first call then swaps the two,
    // giving 123 on screen with 100 remembered, and the second swaps them back.
    ST_TeletextSetPage(123);
    ST_TeletextSetPage(100);
    EXPECT_EQ(123u, module::OriginalPage());
    ST_TeletextOriginalPage();
    EXPECT_EQ(123u, ST_TeletextGetPage());
    EXPECT_EQ(100u, module::OriginalPage());
    ST_TeletextOriginalPage();
    EXPECT_EQ(100u, ST_TeletextGetPage()) << "repeated calls toggle";

    // 899 and 100 are the ends of the page range. Up and down stop there and do not wrap round.
    ST_TeletextSetPage(899);
    ST_TeletextUpPage();
    EXPECT_EQ(899u, ST_TeletextGetPage());
    ST_TeletextSetPage(100);
    ST_TeletextDownPage();
    EXPECT_EQ(100u, ST_TeletextGetPage());
    ST_TeletextUpPage();
    EXPECT_EQ(101u, ST_TeletextGetPage());
    // The nearest numbers outside 100-899: the choice is dropped and page 101 stays.
    for (uint32_t ignored : {99u, 900u}) {
        ST_TeletextSetPage(ignored);
        EXPECT_EQ(101u, ST_TeletextGetPage());
    }

    // Magazine 0 stands for 8 and the page byte is BCD, so 0 and 0x88 give page 888; 1 and 0x00
    // below give page 100.
    OpenSubtitles(0, 0x88);
    EXPECT_EQ(888u, ST_TeletextGetPage());
    ST_TeletextUpPage();
    EXPECT_EQ(888u, ST_TeletextGetPage()) << "up and down are for pages only";
    OpenSubtitles(1, 0x00);
    EXPECT_EQ(100u, ST_TeletextGetPage());
}

TEST_F(TeletextPages, DigitEntryShowsTheThirdDigitsPage) {
    OpenPages();
    teletextGetKey(0);
    teletextGetKey(9);
    teletextGetKey(12);
    EXPECT_EQ(u"Searching 100", HeaderBuffer(13)) << "0, 9 and 12 cannot begin a page";
    // After 2 and 0 the header shows "20_", with an underscore for the missing digit, while the
    // page stays at 100. Only the third digit, 5, makes the number complete and changes the page
    // to 205.
    teletextGetKey(2);
    teletextGetKey(0);
    EXPECT_EQ(u"Searching 20_", HeaderBuffer(13));
    EXPECT_EQ(100u, ST_TeletextGetPage());
    teletextGetKey(5);
    EXPECT_EQ(205u, ST_TeletextGetPage());
}

// Glyph pixels in the row's band of the page view.
size_t MarkedPixelsOfRow(const TeletextPlanes &planes, uint32_t row) {
    return static_cast<size_t>(
        std::count(planes.mask.begin() + row * kRow * kTeletextViewWidth,
                   planes.mask.begin() + (row + 1) * kRow * kTeletextViewWidth, uint8_t{1}));
}

// The text after a double-height attribute in column 0.
std::string Tall(const std::string &text) {
    // The attribute takes up a cell of its own, shown as a space: Tall("BIG") reads back as "
    // BIG", with the text starting in column 1.
    return "\x0D" + text;
}

// The lower half of a double-height row covers the row directly below it,
// whatever rows the page sends and in whatever order; a row further down is
// drawn. Subtitle pages send rows 20 and 22 both in double height.
TEST_F(TeletextPages, DoubleHeightCoversOnlyTheRowDirectlyBelow) {
    using Rows = std::vector<std::pair<uint8_t, std::string>>;
    // shown lists rows compared in full, covered the rows that must lie under a tall one. Row 23
    // of the last shape is in neither list; its pixels are counted after the loop instead.
    struct Shape {
        const char *name;
        Rows rows; // in the order they are sent
        std::vector<std::pair<size_t, std::u16string>> shown;
        std::vector<size_t> covered;
    };
    const Shape shapes[] = {
        {"double height at 20, 21 absent",
         {{20, Tall("BIG")}, {22, "BELOW"}},
         {{20, u" BIG"}, {22, u"BELOW"}},
         {21}},
        {"double height at 20, 21 present",
         {{20, Tall("BIG")}, {21, "HIDDEN"}, {22, "BELOW"}},
         {{20, u" BIG"}, {22, u"BELOW"}},
         {21}},
        {"double height at 20 and 22",
         {{20, Tall("TOP LINE")}, {22, Tall("BOTTOM LINE")}},
         {{20, u" TOP LINE"}, {22, u" BOTTOM LINE"}},
         {21, 23}},
        {"rows out of order",
         {{22, "BELOW"}, {21, "HIDDEN"}, {2, Tall("TITLE")}, {20, Tall("BIG")}, {4, "TEXT"}},
         {{2, u" TITLE"}, {4, u"TEXT"}, {20, u" BIG"}, {22, u"BELOW"}},
         {3, 21}},
        {"double height at 23", {{22, "ABOVE"}, {23, Tall("KEYS")}}, {{22, u"ABOVE"}}, {}},
    };
    // The check after the loop reads the planes left by the last shape, so the shape with double
    // height at row 23 has to stay at the end of the table.
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        controller_.Clear();
        OpenPages();
        std::vector<Bytes> units{Header(0x01)};
        for (const auto &[row, text] : shape.rows) {
            units.push_back(RowUnit(1, row, text));
        }
        // All rows are sent before the page is chosen, so a row 23 among them draws nothing by
        // itself. The next header then draws the stored page exactly once, whatever the order of
        // its rows.
        Feed(units);
        ST_TeletextSetPage(101);
        Feed({Header(0x02)});
        ASSERT_EQ(1u, BodyDraws(controller_.Bitmaps()));
        PageText text = Text();
        for (const auto &[row, expected] : shape.shown) {
            EXPECT_EQ(Padded(expected), RowString(text[row])) << "row " << row;
        }
        for (size_t row : shape.covered) {
            // Column 1 is looked at because column 0 of the tall row holds only the attribute,
            // while the text above starts in column 1.
            EXPECT_EQ(kCoveredCell, text[row][1]) << "row " << row;
        }
    }
    // Row 23 in double height is drawn over the bottom of the page.
    EXPECT_GT(MarkedPixelsOfRow(controller_.Planes(), 23), 0u);
}

TEST_F(TeletextPages, AlphaColourInColumnZeroStartsTheTextInColumnOne) {
    OpenPages();
    Feed(Page(0x00, {{1, "\x03YELLOW"}, {23, "END"}}));
    TeletextPlanes planes = controller_.Planes();
    EXPECT_EQ(Padded(u" YELLOW"), TextOf(1));
    // Text colours lie from palette index 32 upwards: colour code 3 gives 32 + 3 = 35. The same
    // sum gives the other colour numbers in the tests below.
    EXPECT_EQ(35, ForegroundOf(planes, 1, 1));
    EXPECT_EQ(std::make_pair(uint8_t{0}, uint8_t{0}), Pixel(planes, 5, kRow + 5))
        << "column 0 stays as cleared";
}

TEST_F(TeletextPages, CharactersFailingParityAreShownAsSpaces) {
    OpenPages();
    Bytes damaged = RowUnit(1, 1, "PARITY ERRORS");
    // Positions count from 0 in the row's text: 1 is the "A" of "PARITY" and 8 is the first "R" of
    // "ERRORS".
    BreakParity(damaged, 1);
    BreakParity(damaged, 8);
    Feed({Header(0x00), damaged, RowUnit(1, 23, "END")});
    EXPECT_EQ(Padded(u"P RITY E RORS"), TextOf(1));
}

TEST_F(TeletextPages, NationalOptionBitsChooseTheCharacterSet) {
    OpenPages();
    struct Case {
        uint8_t national;
        char16_t shownFor7B; // the code of '{'
        char16_t shownFor23; // the code of '#'
    };
    // The order of the cases matters: bits 7 name no set and keep the one before, so that case
    // must directly follow the German one.
    const Case cases[] = {
        {1, u'\u00E4', u'#'},      // German
        {7, u'\u00E4', u'#'},      // no sub-set named: German stays
        {4, u'\u00E2', u'\u00E9'}, // French
        {0, u'\u00BC', u'\u00A3'}, // English
    };
    for (const Case &c : cases) {
        HeaderFields header = HeaderOf(1, 0x00);
        header.national = c.national;
        // The national bits travel in the header, so each case sends the header again, with row 23
        // at the end to have the page drawn at once.
        Feed({HeaderUnit(header), RowUnit(1, 1, "{#"), RowUnit(1, 23, "END")});
        std::u16string row = TextOf(1);
        // The braces turn the uint8_t into an int, which would otherwise be printed as a character
        // instead of a number.
        EXPECT_EQ(c.shownFor7B, row[0]) << "national bits " << int{c.national};
        EXPECT_EQ(c.shownFor23, row[1]) << "national bits " << int{c.national};
    }
}

TEST_F(TeletextPages, SpacingAttributesDrawAsTheTableSays) {
    OpenPages();
    // Each attribute code fills one cell, so the column numbers below are positions in these
    // strings. The literals are split before "B" because B is a hex digit and would be read as
    // part of the escape in front of it.
    Feed(Page(0x00, {{1, "\x12\x7F\x1A\x7F"},     // green mosaics, contiguous then separated
                     {2, "\x11\x7F\x1E\x12\x35"}, // hold: the held mosaic in the colour code
                     {3, "\x11\x7F\x1E\x1F"},     // release shows the held mosaic
                     {4, "A\x04\x1D"
                         "B"}, // new background from the blue foreground
                     {5, "A\x0B"
                         "B"}, // start box under the run before it
                     {23, "END"}}));
    TeletextPlanes planes = controller_.Planes();
    EXPECT_TRUE(CellShows(planes, 1, 1, module::kMosaicFont, 0x7F));
    EXPECT_TRUE(CellShows(planes, 1, 2, module::kMosaicFont, ' ')) << "the attribute's space";
    // The separated form of a mosaic is found 0x80 higher in the font, so code 0x7F is drawn with
    // glyph 0xFF.
    EXPECT_TRUE(CellShows(planes, 1, 3, module::kMosaicFont, 0xFF));
    EXPECT_EQ(34, ForegroundOf(planes, 1, 1));

    EXPECT_TRUE(CellShows(planes, 2, 2, module::kMosaicFont, 0x7F)) << "hold shows the cell before";
    EXPECT_TRUE(CellShows(planes, 2, 3, module::kMosaicFont, 0x7F)) << "the held mosaic";
    // Column 3 holds the code for green, but the held mosaic in it still has the red of the cells
    // before, 32 + 1. Green, 34, begins with the mosaic in column 4.
    EXPECT_EQ(33, ForegroundOf(planes, 2, 3)) << "drawn before the new colour takes effect";
    EXPECT_EQ(34, ForegroundOf(planes, 2, 4));
    // Release works in the same way: its own cell still shows the held mosaic, and holding ends
    // only after it.
    EXPECT_TRUE(CellShows(planes, 3, 3, module::kMosaicFont, 0x7F));

    EXPECT_EQ(32, BackgroundOf(planes, 4, 0));
    EXPECT_EQ(32, BackgroundOf(planes, 4, 1));
    EXPECT_EQ(36, BackgroundOf(planes, 4, 2)) << "new background at its own cell";
    EXPECT_EQ(36, BackgroundOf(planes, 4, 3));
    // The letter has the same colour as its new background. It can still be found, as ForegroundOf
    // goes by the mask and not by the colour.
    EXPECT_EQ(36, ForegroundOf(planes, 4, 3));

    // Start box sits in column 1, yet the "A" in column 0 before it also has background 0 instead
    // of the 32 seen in row 4.
    EXPECT_EQ(0, BackgroundOf(planes, 5, 0));
    EXPECT_EQ(0, BackgroundOf(planes, 5, 2));
    EXPECT_EQ(39, ForegroundOf(planes, 5, 2));
}

TEST_F(TeletextPages, FlashingTextIsDrawnSteady) {
    OpenPages();
    Feed(Page(0x00, {{1, "\x02\x08"
                         "FLASH\x09"
                         "STEADY"},
                     {23, "END"}}));
    TeletextPlanes planes = controller_.Planes();
    // Column 2 is the "F" of "FLASH" and column 9 the "T" of "STEADY". Both have the green set in
    // column 0, so the flash and steady codes take a cell each but leave the colour alone.
    EXPECT_EQ(34, ForegroundOf(planes, 1, 2));
    EXPECT_EQ(34, ForegroundOf(planes, 1, 9));
}

TEST_F(TeletextPages, PageNumbersOnThePageBecomeLinks) {
    OpenPages();
    // Only 123 qualifies: 1234 has four digits, 88 has two, and 923 and 900 lie above page 899.
    // Its link starts at column 6 of row 3, which is x = 72, y = 60.
    Feed(Page(0x00, {{3, "SPORT 123"}, {4, "1234 923 88 900"}, {23, "END"}}));
    module::LinkEntry links[module::kLinkEntries];
    ASSERT_EQ(1u, module::CopyLinks(links));
    EXPECT_EQ(123u, module::LinkPage(links[0]));
    EXPECT_EQ(6 * kCell, links[0].x);
    EXPECT_EQ(3 * kRow, links[0].y);

    // The page comes again with the number in another place. There must still be one link, now at
    // x = 24, y = 140, with none left at the old place.
    Feed(Page(0x00, {{3, "SPORT"}, {7, "  123 NEWS"}, {23, "END"}}));
    ASSERT_EQ(1u, module::CopyLinks(links));
    EXPECT_EQ(2 * kCell, links[0].x) << "the entry moves";
    EXPECT_EQ(7 * kRow, links[0].y);

    // Down comes before OK, as it picks the link that OK then opens. With a single link on the
    // page that can only be page 123.
    teletextDownLink();
    teletextOkLink();
    EXPECT_EQ(123u, ST_TeletextGetPage());
}

} // namespace
} // namespace tavello::test::teletext
