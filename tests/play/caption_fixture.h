// Starts what the caption glue runs on, in the order of the receiver
// start-up: runtime, application timers, demultiplexer, PES filters, the
// caption glue, and the recording controller's callbacks.
#ifndef TAVELLO_TESTS_PLAY_CAPTION_FIXTURE_H
#define TAVELLO_TESTS_PLAY_CAPTION_FIXTURE_H

#include "play/caption_glue.h"
#include "recording_controller.h"

#include <gtest/gtest.h>

namespace tavello::test {

// The tasks of the caption glue that poll on the clock: the display timer,
// the timer task, the teletext drawing and main tasks and the link
// highlight. A test clock's step settles only the threads that slept when
// it was taken, so every one of them must sleep before the first step.
constexpr int kCaptionPollingTasks = 5;

// Once per process; later calls do nothing.
void StartCaptionGlue();

DvbSubtitleEntry SubtitleEntry(uint16_t pid, uint16_t compositionPageId = 1,
                               uint16_t ancillaryPageId = 1);
TeletextEntry TeletextStreamEntry(uint16_t pid);

class CaptionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    RecordingController &controller_ = RecordingController::Instance();
};

} // namespace tavello::test

#endif
