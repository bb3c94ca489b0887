// Real teletext pages drawn by the module against the text FFmpeg's libzvbi
// teletext decoder makes of the same PID: header columns 8-39 and rows 1-23
// must match cell by cell, national characters included; mosaics are
// compared as mosaics. The capture is fed, the page chosen, and the capture
// fed again, as a page is drawn only after a unit arrives while it is
// chosen. Snapshots of two pages are written for a person to look at.
#include "png_reader.h"
#include "teletext_fixture.h"
#include "teletext_streams.h"

#include <gtest/gtest.h>

#include <set>

namespace tavello::test::teletext {
namespace {

namespace module = tavello::caption::teletext;

constexpr char kItalian[] = "tsduck-test/input/test-108.ts";
constexpr char kFrench[] = "tsduck-test/input/test-012.ts";
constexpr size_t kHeaderFirstColumn = 8;

// Cells where the module draws by its own rules and libzvbi does not.
struct NamedException {
    uint16_t pid;
    uint32_t page;
    size_t row;
    size_t firstColumn;
    size_t lastColumn;
    const char *why;
};
const NamedException kExceptions[] = {
    // Level 1 draws no packet 26 enhancements: the accents libzvbi puts on
    // these capitals come from them.
    {0x42C, 100, 1, 28, 28, "È of packet 26"},
    {0x42C, 100, 3, 18, 18, "É of packet 26"},
    {0x42C, 100, 19, 12, 12, "Ô of packet 26"},
    // Row 7 is not sent: row 8 follows the double-height row 6 in the page's
    // row list and is hidden with it.
    {0x240, 661, 8, 0, 39, "row after a double-height row"},
};
constexpr size_t kClockColumn = 32;

// The header clock runs with the headers of every page, so it may show a
// later time than the page's own header.
bool ClockMovedOn(const std::u16string &ours, const std::u16string &theirs) {
    if (ours.size() != theirs.size()) {
        return false;
    }
    for (size_t i = 0; i < ours.size(); ++i) {
        if ((ours[i] == u':') != (theirs[i] == u':')) {
            return false;
        }
    }
    return ours > theirs;
}

bool Excepted(uint16_t pid, uint32_t page, size_t row, size_t column) {
    for (const NamedException &exception : kExceptions) {
        if (exception.pid == pid && exception.page == page && exception.row == row &&
            column >= exception.firstColumn && column <= exception.lastColumn) {
            return true;
        }
    }
    return false;
}

// libzvbi writes mosaic code c as U+EE00 + c (separated ones 0x20 lower);
// a mosaic without any sextant is a space.
char16_t Normalised(char16_t shown) {
    if (shown < 0xEE00 || shown > 0xEE7F) {
        return shown;
    }
    uint32_t code = shown - 0xEE00u;
    if (code < 0x20 || (code >= 0x40 && code < 0x60)) {
        code += 0x20;
    }
    return (code & 0x5F) == 0 ? u' ' : kMosaicCell;
}

std::string Describe(const std::u16string &text) {
    std::u16string shown;
    for (char16_t c : text) {
        shown += c == kMosaicCell ? u'\u2592' : c == kCoveredCell ? u'\u2195' : c;
    }
    return Utf8(shown);
}

class TeletextOracle : public TeletextTest {
protected:
    void SetUp() override {
        TeletextTest::SetUp();
        if (CapturePath(kItalian).empty() || CapturePath(kFrench).empty()) {
            GTEST_SKIP() << "test captures not found under " << TAVELLO_TESTDATA;
        }
        if (!HasTeletextOracle()) {
            GTEST_SKIP() << "ffmpeg with the libzvbi teletext decoder is not installed";
        }
    }

    void FeedAll(const std::vector<Bytes> &packets) {
        for (const Bytes &pes : packets) {
            module::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        }
    }

    // Draws the page from the capture and returns what the page view shows.
    PageText DrawPage(const std::vector<Bytes> &packets, uint32_t page) {
        ST_TeletextSetPage(page);
        controller_.Clear();
        FeedAll(packets);
        return Text();
    }

    // Compares the page with the oracle's last version of it, row by row.
    void Compare(uint16_t pid, uint32_t page, const PageText &ours, const OraclePage &oracle) {
        for (size_t row = 0; row < kTextRows; ++row) {
            size_t first = row == 0 ? kHeaderFirstColumn : 0;
            std::u16string mine;
            std::u16string theirs;
            bool same = true;
            // libzvbi's header text runs one column left of its rows.
            size_t shift = row == 0 ? 1 : 0;
            for (size_t column = first; column < kTextColumns; ++column) {
                size_t at = column - shift;
                char16_t expected = at < oracle[row].size() ? Normalised(oracle[row][at]) : u' ';
                // libzvbi leaves the row under a double-height row blank.
                char16_t shown = ours[row][column] == kCoveredCell ? u' ' : ours[row][column];
                mine += shown;
                theirs += expected;
                if (shown != expected && !Excepted(pid, page, row, column)) {
                    same = false;
                }
            }
            if (row == 0 && !same) {
                size_t clock = kClockColumn - first;
                same = mine.substr(0, clock) == theirs.substr(0, clock) &&
                       ClockMovedOn(mine.substr(clock), theirs.substr(clock));
            }
            EXPECT_TRUE(same) << "page " << page << " row " << row << "\n  drawn:  |"
                              << Describe(mine) << "|\n  libzvbi: |" << Describe(theirs) << "|";
        }
    }

    // Every page of the range that the capture carries (at least minimum of
    // them) is compared.
    void ComparePages(const char *capture, uint16_t pid, std::set<uint32_t> pages, size_t minimum) {
        std::string path = CapturePath(capture);
        OracleRun oracle = RunTeletextOracle(path, pid, "*");
        ASSERT_TRUE(oracle.ran) << oracle.error;
        std::vector<Bytes> packets = PesPacketsOf(path, pid);
        ASSERT_FALSE(packets.empty());
        for (auto page = pages.begin(); page != pages.end();) {
            page = oracle.pages.count(*page) != 0 ? std::next(page) : pages.erase(page);
        }
        ASSERT_GE(pages.size(), minimum) << "pages libzvbi shows";
        OpenPages();
        FeedAll(packets);
        for (uint32_t page : pages) {
            PageText ours = DrawPage(packets, page);
            Compare(pid, page, ours, oracle.pages[page].back());
            if (HasFailure()) {
                return;
            }
        }
    }

    void Snapshot(const char *capture, uint16_t pid, uint32_t page, const std::string &name) {
        std::vector<Bytes> packets = PesPacketsOf(CapturePath(capture), pid);
        OpenPages();
        FeedAll(packets);
        DrawPage(packets, page);
        Bytes png = SnapshotPng(controller_.Planes());
        std::string written = WriteArtifact(name, png);
        DecodedPng decoded = DecodePng(png);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(kTeletextViewWidth, decoded.width);
        EXPECT_EQ(kTeletextViewHeight, decoded.height);
        std::cout << "page snapshot: " << written << "\n";
    }
};

std::set<uint32_t> Range(uint32_t first, uint32_t last) {
    std::set<uint32_t> pages;
    for (uint32_t page = first; page <= last; ++page) {
        pages.insert(page);
    }
    return pages;
}

TEST_F(TeletextOracle, ItalianPagesOfPid242) {
    ComparePages(kItalian, 0x242, {202, 300}, 2);
}

TEST_F(TeletextOracle, ItalianPagesOfPid240) {
    ComparePages(kItalian, 0x240, Range(640, 666), 24);
}

TEST_F(TeletextOracle, ItalianPagesOfPid241) {
    ComparePages(kItalian, 0x241, Range(411, 436), 24);
}

TEST_F(TeletextOracle, FrenchIndexPage) {
    ComparePages(kFrench, 0x42C, {100}, 1);
}

TEST_F(TeletextOracle, PageSnapshots) {
    Snapshot(kItalian, 0x242, 300, "teletext-test-108-page-300.png");
    Snapshot(kFrench, 0x42C, 100, "teletext-test-012-page-100.png");
}

} // namespace
} // namespace tavello::test::teletext
