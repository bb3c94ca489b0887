// Playback through the whole receiver against the virtual stick into a
// recording sink registered for the window the main window posted.
#include "receiver_playback.h"

#include "class_factory.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

using std::chrono::milliseconds;

using DemoBandPlayback = DemoBandPlaybackOn<ReceiverPlayback>;

TEST_F(DemoBandPlayback, HevcServicePlaysInStepWithItsSound) {
    playDemo(demomux::Video::Hevc720p);
    ASSERT_TRUE(waitFor(
        "the HEVC decoder sending pictures", [] { return Decodes(CLSID_HEVCDecoder); },
        milliseconds(15000)));
    ASSERT_TRUE(waitFor(
        "5 pictures in the sink", [&] { return sink_.Frames() >= 5; }, milliseconds(5000)));
    expectPlaysInStepWithTheAudioClock();
}

TEST_F(DemoBandPlayback, SwitchFromHevcToTheMpeg2Service) {
    playDemo(demomux::Video::Hevc720p);
    ASSERT_TRUE(waitFor(
        "5 HEVC pictures in the sink", [&] { return sink_.Frames() >= 5; }, milliseconds(15000)));
    playDemo(demomux::Video::Mpeg2Sd);
    ASSERT_TRUE(waitFor(
        "the MPEG-2 decoder sending pictures, and no HEVC decoder left",
        [] { return Decodes(CLSID_MPEG2VideoDecoder) && View().Count(CLSID_HEVCDecoder) == 0; },
        milliseconds(15000)));
    const size_t before = sink_.Frames();
    ASSERT_TRUE(waitFor(
        "5 MPEG-2 pictures in the sink", [&] { return sink_.Frames() >= before + 5; },
        milliseconds(5000)));
    expectPlaysInStepWithTheAudioClock();
}

// HEVC Main 10 without sound: the graph's own clock paces the pictures.
TEST_F(ReceiverPlayback, HevcMain10CaptureServiceShowsPictures) {
    if (!playHevcMain10Capture()) {
        return;
    }
    ASSERT_NO_FATAL_FAILURE(expectHevcMain10CapturePlays());
    EXPECT_EQ(640, sink_.LastWidth());
}

} // namespace
} // namespace tavello::test
