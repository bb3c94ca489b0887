// Real teletext pages drawn by the module against the text FFmpeg's libzvbi
// teletext decoder makes of the same PID: header columns 8-39 and rows 1-23
// must match cell by cell, national characters included; mosaics are
// compared as mosaics. The capture is fed, the page chosen, and the capture
// fed again, as a page is drawn only after a unit arrives while it is
// chosen. Snapshots of two pages are written for a person to look at.
#include "png_reader.h"
#include "teletext_fixture.h"
#include "teletext_page_compare.h"
#include "teletext_streams.h"

#include <gtest/gtest.h>

#include <set>

namespace tavello::test::teletext {
namespace {

namespace module = tavello::caption::teletext;

constexpr char kItalian[] = "tsduck-test/input/test-108.ts";
constexpr char kFrench[] = "tsduck-test/input/test-012.ts";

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
        for (const std::string &difference : PageDifferences(pid, page, ours, oracle)) {
            ADD_FAILURE() << difference;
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
