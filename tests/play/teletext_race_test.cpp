// The subtitle row cache is cleared by page changes on the user interface
// thread and by erase headers on the main task while the drawing task draws
// rows of the subtitle page: no entry is torn, and a row is drawn or
// skipped as the cache says.
#include "subtitle_display_sets.h"
#include "teletext_decoder.h"
#include "teletext_fixture.h"
#include "teletext_row_cache.h"
#include "teletext_subtitle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tavello::test::teletext {
namespace {

namespace module = tavello::caption::teletext;

bool DropJob(const module::DrawJob & /*job*/) {
    return false;
}

using TeletextRace = TeletextTest;

TEST_F(TeletextRace, CacheClearsWhileRowsAreDrawn) {
    OpenSubtitles(0, 0x88);
    const Bytes versions[2] = {RowUnit(8, 20,
                                       "\x0B\x0B"
                                       "the first version\x0A",
                                       0x03),
                               RowUnit(8, 20,
                                       "\x0B\x0B"
                                       "and the second\x0A",
                                       0x03)};
    HeaderFields erase = HeaderOf(8, 0x88);
    erase.erase = true;
    erase.unitId = 0x03;
    const Bytes eraseHeader = HeaderUnit(erase);

    std::atomic<bool> done{false};
    std::thread userInterface([&] {
        while (!done) {
            ST_TeletextSetPage(888);
        }
    });
    std::thread mainTask([&] {
        while (!done) {
            module::ProcessUnit(eraseHeader.data(), 0, DropJob);
        }
    });

    constexpr int kDraws = 3000;
    size_t drawn = 0;
    size_t images = 0;
    for (int i = 0; i < kDraws && !HasFailure(); ++i) {
        // Pairs of the same version: the second of a pair is skipped unless
        // a clear came between; a new version is always drawn.
        const Bytes &row = versions[i / 2 % 2];
        bool newVersion = i % 2 == 0;
        bool wasDrawn = module::DrawSubtitleRow(row.data(), 90000);
        EXPECT_TRUE(wasDrawn || !newVersion) << "draw " << i;
        drawn += wasDrawn ? 1 : 0;
        uint8_t cached[46];
        if (module::CachedRow(20, cached)) {
            bool whole = Bytes(cached, cached + 46) == versions[0] ||
                         Bytes(cached, cached + 46) == versions[1];
            EXPECT_TRUE(whole) << "torn cache entry after draw " << i;
        }
        images += TakeAllItems().size();
    }
    done = true;
    userInterface.join();
    mainTask.join();
    EXPECT_EQ(drawn, images) << "every drawn row queues its one run";
    EXPECT_GT(drawn, size_t{kDraws / 2});
}

} // namespace
} // namespace tavello::test::teletext
