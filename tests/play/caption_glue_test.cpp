// The caption glue: the mode machine behind starts and stops, the recorded
// entries, the palette, the clipped transparent box and the host functions.
#include "caption_draw.h"
#include "caption_fixture.h"
#include "pes_filter.h"
#include "play/caption/caption_mode.h"
#include "play/caption/display_items.h"
#include "runtime/sm.h"
#include "st_os_table.h"
#include "st_recorded_entries.h"
#include "trace_capture.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

constexpr uint16_t kSubtitlePid = 0x0250;

// Tells whether a PES filter slot exists for the PID at this moment. The lock is released at once,
// also after a failed lookup, and the pointer is then only compared with null, not followed.
bool HasPesSlot(uint16_t pid) {
    PesInfo *info = PES_PesInfoGetAndLockById(pid);
    PES_PesInfoUnlock(info);
    return info != nullptr;
}

bool SameRect(const Rect_T &a, const Rect_T &b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

using CaptionGlue = CaptionTest;

TEST_F(CaptionGlue, OneModeAtATime) {
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid)));
    EXPECT_EQ(uint32_t{SUBTITLEBITMAP_MODE}, module_GetMode());
    // An open mode blocks any further open, of the same mode as well as of another, and a refused
    // open leaves the current mode in place.
    EXPECT_EQ(-1, ObjectOpen(SUBTITLEBITMAP_MODE));
    EXPECT_EQ(-1, ObjectOpen(TELECAPTION_MODE));
    EXPECT_EQ(uint32_t{SUBTITLEBITMAP_MODE}, module_GetMode());

    EXPECT_EQ(0, ST_StopAllCaption());
    EXPECT_EQ(uint32_t{DAFAULT_MODE}, module_GetMode());
    // From DAFAULT_MODE, neither VIDEOCAPTION_MODE nor DAFAULT_MODE itself can be opened, and a
    // close with nothing open fails too.
    EXPECT_EQ(-1, ObjectOpen(VIDEOCAPTION_MODE));
    EXPECT_EQ(-1, ObjectOpen(DAFAULT_MODE));
    EXPECT_EQ(-1, ObjectClose());
    EXPECT_EQ(uint32_t{DAFAULT_MODE}, module_GetMode());
}

TEST_F(CaptionGlue, EntryWithoutAPesPidOpensTheModeWithoutAFilter) {
    // In a transport stream, PID 0 carries the program association table and 8191 the null
    // packets, so neither can carry PES data. The entry is still recorded and the mode opened. The
    // second pass and the start after the loop come while the mode is open, which shows that a new
    // start replaces the running one.
    for (uint16_t pid : {uint16_t{0}, uint16_t{8191}}) {
        ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(pid)));
        EXPECT_EQ(uint32_t{SUBTITLEBITMAP_MODE}, module_GetMode());
        EXPECT_EQ(pid, play::RecordedDvbSubtitle().es.pid);
        EXPECT_FALSE(HasPesSlot(pid));
    }
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid)));
    EXPECT_TRUE(HasPesSlot(kSubtitlePid));
    EXPECT_EQ(0, ST_StopDvbSubtitle());
    EXPECT_FALSE(HasPesSlot(kSubtitlePid));
    // A kind of 0 marks the record as empty.
    EXPECT_EQ(0u, play::RecordedDvbSubtitle().es.kind);
}

TEST_F(CaptionGlue, EntryOfTheWrongKindStopsNothing) {
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid)));
    // The rejected entries use 0x0300 while 0x0250 runs, so a start that recorded its entry or
    // stopped the old caption before checking the kind would show in the last three checks.
    DvbSubtitleEntry teletextKind = SubtitleEntry(0x0300);
    teletextKind.es.kind = ES_KIND_TELETEXT;
    EXPECT_EQ(-1, ST_StartDvbSubtitle(teletextKind));
    TeletextEntry subtitleKind = TeletextStreamEntry(0x0300);
    subtitleKind.es.kind = ES_KIND_DVB_SUBTITLE;
    EXPECT_EQ(-1, ST_StartTeletext(subtitleKind));
    EXPECT_EQ(-1, ST_StartTeletextSubtitle(subtitleKind, 1, 0x00));

    EXPECT_EQ(uint32_t{SUBTITLEBITMAP_MODE}, module_GetMode());
    EXPECT_EQ(kSubtitlePid, play::RecordedDvbSubtitle().es.pid);
    EXPECT_TRUE(HasPesSlot(kSubtitlePid));
}

// A teletext start stops the DVB subtitles first, then opens its mode.
TEST_F(CaptionGlue, TeletextStartStopsSubtitlesFirst) {
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid)));
    // The controller is shared by all tests of the process, so only the difference to this count
    // says something about the start.
    int closesBefore = controller_.Counts().close;
    EXPECT_EQ(0, ST_StartTeletext(TeletextStreamEntry(0x0300)));
    EXPECT_EQ(closesBefore + 1, controller_.Counts().close);
    EXPECT_EQ(uint32_t{TELECAPTION_MODE}, module_GetMode());
    EXPECT_EQ(0u, play::RecordedDvbSubtitle().es.kind);
    EXPECT_EQ(0x0300, play::RecordedTeletext().es.pid);
    EXPECT_FALSE(HasPesSlot(kSubtitlePid));
    EXPECT_TRUE(HasPesSlot(0x0300));
    // Teletext subtitles replace the teletext pages in the same way: the slot of 0x0300 goes and
    // 0x0301 gets one.
    EXPECT_EQ(0, ST_StartTeletextSubtitle(TeletextStreamEntry(0x0301), 0, 0x88));
    EXPECT_EQ(uint32_t{SUBTITLETEXT_MODE}, module_GetMode());
    EXPECT_FALSE(HasPesSlot(0x0300));
    EXPECT_EQ(0, ST_StopTeletextSubtitle());
    EXPECT_EQ(uint32_t{DAFAULT_MODE}, module_GetMode());
    EXPECT_FALSE(HasPesSlot(0x0301));
    // The pages were already replaced above, and stopping them once more still succeeds.
    EXPECT_EQ(0, ST_StopTeletext());
}

TEST_F(CaptionGlue, StopWithNothingRunningStillDropsTimedItems) {
    auto item = [](uint64_t pts, uint16_t x) {
        SubtitleDisplayItem queued{};
        tavello::caption::display::SetItemPts(&queued, pts);
        queued.m_pbImage = static_cast<uint8_t *>(SM_Malloc(16));
        queued.m_dwImageSize = 16;
        queued.m_wX = x;
        queued.m_bPending = 1;
        return queued;
    };
    // A PTS counts in 90 kHz units, so 90000 is one second, while 0 stands for no PTS. The
    // differing x values tell the two items apart when one is taken out again.
    SubtitleDisplayItem timed = item(90000, 1);
    SubtitleDisplayItem untimed = item(0, 2);
    DisplayItem_Put(&timed);
    DisplayItem_Put(&untimed);
    EXPECT_EQ(0, ST_StopDvbSubtitle());

    SubtitleDisplayItem left{};
    ASSERT_EQ(1, DisplayItem_Get(UINT32_MAX, &left));
    EXPECT_EQ(2, left.m_wX) << "an item without a PTS is not dropped";
    // The item taken out still refers to its image, so the test frees it, with the counterpart of
    // the SM_Malloc above.
    SM_Free(left.m_pbImage);
    EXPECT_EQ(0, DisplayItem_Get(UINT32_MAX, &left));
}

TEST_F(CaptionGlue, PaletteDepthFollowsTheOpenMode) {
    CaptionPaletteEntry *palette = nullptr;
    // Neither expected depth is 0xFF, so the 0 below must have been written by the call.
    uint8_t depth = 0xFF;
    ST_GetPalette(&palette, &depth);
    EXPECT_NE(nullptr, palette);
    EXPECT_EQ(0, depth);

    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0)));
    CaptionPaletteEntry *open = nullptr;
    ST_GetPalette(&open, &depth);
    // The palette stays at the same address whether a mode is open or not; only the depth changes,
    // from 0 to 8.
    EXPECT_EQ(palette, open);
    EXPECT_EQ(8, depth);
}

TEST_F(CaptionGlue, OpenAndCloseReachTheController) {
    OsdCounts before = controller_.Counts();
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0)));
    EXPECT_EQ(before.open + 1, controller_.Counts().open);
    // Sets the counts back and drops the boxes recorded so far, so the close count can be compared
    // with 1 directly and the single box must come from the stop.
    controller_.Clear();
    ASSERT_EQ(0, ST_StopDvbSubtitle());
    EXPECT_EQ(1, controller_.Counts().close);
    std::vector<ClearedBox> boxes = controller_.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_TRUE(SameRect(Rect_T{0, 0, 720, 576}, boxes[0].rect)) << "the whole plane is cleared";
}

TEST_F(CaptionGlue, TransparentBoxIsClippedToThePlane) {
    struct Case {
        Rect_T asked;
        bool forwarded;
        Rect_T received;
    };
    // The plane is 720 by 576. A box at 700,560 of 100 by 100 keeps 720 - 700 = 20 columns and 576
    // - 560 = 16 rows. Column 720 and row 600 lie outside, so nothing is forwarded for them. In
    // the last case, x plus width would wrap to 65534 in 16 bits; the start outside the plane
    // decides.
    const Case cases[] = {
        {{700, 560, 100, 100}, true, {700, 560, 20, 16}},
        {{0, 0, 720, 576}, true, {0, 0, 720, 576}},
        {{719, 575, 1, 1}, true, {719, 575, 1, 1}},
        {{720, 10, 5, 5}, false, {}},
        {{10, 600, 5, 5}, false, {}},
        {{65535, 65535, 65535, 65535}, false, {}},
    };
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0)));
    for (const Case &c : cases) {
        controller_.Clear();
        tavello::caption::draw::ClearRect(c.asked);
        std::vector<ClearedBox> boxes = controller_.Boxes();
        // Has to stop the test on a wrong count, since boxes[0] is read next.
        ASSERT_EQ(c.forwarded ? 1u : 0u, boxes.size()) << c.asked.x << "," << c.asked.y;
        if (c.forwarded) {
            EXPECT_TRUE(SameRect(c.received, boxes[0].rect)) << c.asked.x << "," << c.asked.y;
        }
    }
    ASSERT_EQ(0, ST_StopDvbSubtitle());
    // Comes after the stop, because closing the mode clears the plane and records a box of its
    // own.
    controller_.Clear();
    tavello::caption::draw::ClearRect(cases[0].asked);
    EXPECT_TRUE(controller_.Boxes().empty()) << "nothing reaches the screen with no mode open";
}

TEST_F(CaptionGlue, TeletextPageNumbers) {
    EXPECT_EQ(100u, ST_TeletextGetPage());
    ST_TeletextSetPage(123);
    EXPECT_EQ(123u, ST_TeletextGetPage());
    // 99 and 900 lie just outside the pages 100 to 899; an ignored number leaves the chosen page
    // as it was.
    for (uint32_t ignored : {99u, 900u, 0u}) {
        ST_TeletextSetPage(ignored);
        EXPECT_EQ(123u, ST_TeletextGetPage());
    }
    ST_TeletextUpPage(); // only while the teletext pages are open
    EXPECT_EQ(123u, ST_TeletextGetPage());
    // Unlike paging up, going to the index page and resetting work with no teletext open.
    ST_TeletextGoToIndexPage();
    EXPECT_EQ(100u, ST_TeletextGetPage());
    ST_TeletextSetPage(899);
    // Also leaves the page at 100, the value this test expects at its start if it is repeated in
    // the same process.
    ST_TeletextResetPage();
    EXPECT_EQ(100u, ST_TeletextGetPage());
}

TEST_F(CaptionGlue, HostFunctions) {
    // Must exist before the call whose trace text it is asked for.
    TraceCapture capture;
    EXPECT_EQ(nullptr, ST_MemoryAllocate(0));
    EXPECT_TRUE(capture.contains("ST_MemoryAllocate() - size=0 is invalid\r\n"));

    CaptionQueue queue = nullptr;
    ASSERT_EQ(0, ST_QueueCreate(&queue));
    uint8_t message[CAPTION_QUEUE_MSG_SIZE] = {7};
    int queued = 0;
    // Nobody receives meanwhile, so the queue fills until a send fails; a failed send is not
    // counted.
    while (ST_QueueSend(queue, message) == 0) {
        ++queued;
    }
    EXPECT_EQ(99, queued) << "100 slots, the last send is dropped";
    uint8_t received[CAPTION_QUEUE_MSG_SIZE] = {};
    EXPECT_EQ(0, ST_QueueReceive(queue, received, 0));
    EXPECT_EQ(7, received[0]);
    EXPECT_EQ(0, ST_QueueDelete(queue));

    CaptionSemaphore semaphore = nullptr;
    ASSERT_EQ(0, ST_SemaphoreCreate(1, &semaphore));
    // The count of 1 covers the first wait; the second finds none and, with a time-out of 0, fails
    // at once. Success is 0 here, whereas OSAL_WaitSemaphore returns 1 for it.
    EXPECT_EQ(0, ST_SemaphoreWait(semaphore, 0));
    EXPECT_EQ(-1, ST_SemaphoreWait(semaphore, 0));
    EXPECT_EQ(0, ST_SemaphoreSignal(semaphore));
    EXPECT_EQ(0, ST_SemaphoreDelete(semaphore));
    EXPECT_EQ(-1, ST_SemaphoreWait(nullptr, 0));
}

} // namespace
} // namespace tavello::test
