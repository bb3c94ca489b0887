#include "caption_fixture.h"

#include "pes_filter.h"
#include "play/caption/subtitle_decoder.h"
#include "runtime/apptimer.h"
#include "runtime/sm.h"
#include "stick/link/demux.h"
#include "subtitle_display_sets.h"

namespace tavello::test {

void StartCaptionGlue() {
    static bool started = [] {
        SM_Init();
        TIMER_Init();
        Demux_Init();
        PES_Init();
        RecordingController::Instance().Register();
        return ST_Init() == 0;
    }();
    ASSERT_TRUE(started) << "the caption glue did not start";
}

DvbSubtitleEntry SubtitleEntry(uint16_t pid, uint16_t compositionPageId, uint16_t ancillaryPageId) {
    DvbSubtitleEntry entry{};
    entry.es.kind = ES_KIND_DVB_SUBTITLE;
    entry.es.pid = pid;
    entry.es.streamType = 0x06;
    entry.subtitlingType = 0x10;
    entry.compositionPageId = compositionPageId;
    entry.ancillaryPageId = ancillaryPageId;
    return entry;
}

TeletextEntry TeletextStreamEntry(uint16_t pid) {
    TeletextEntry entry{};
    entry.es.kind = ES_KIND_TELETEXT;
    entry.es.pid = pid;
    entry.es.streamType = 0x06;
    return entry;
}

// Every test starts with no caption open and a decoder as start-up left it,
// whatever the tests before it in the same process did.
void CaptionTest::SetUp() {
    StartCaptionGlue();
    ST_StopAllCaption();
    caption::subtitle::RestartDecoder();
    TakeAllItems();
}

// A check a test hands the controller goes with the test.
void CaptionTest::TearDown() {
    controller_.OnImage(nullptr);
}

} // namespace tavello::test
