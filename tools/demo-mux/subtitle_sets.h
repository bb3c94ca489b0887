// The DVB subtitles of a demo service for one loop of its stream: three
// display sets, each a caption box with a line of "words", carrying the PTS
// of one of the service's audio PES packets and sent shortly before it.
#ifndef TAVELLO_TOOLS_DEMO_MUX_SUBTITLE_SETS_H
#define TAVELLO_TOOLS_DEMO_MUX_SUBTITLE_SETS_H

#include "demo_band.h"
#include "insertion.h"
#include "stream_timeline.h"

namespace tavello::demomux {

inline constexpr uint16_t kSubtitlePageId = 1;

// Where a display set's caption box lies on the display.
struct CaptionBox {
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
};

// The display the service's subtitles are drawn for and the caption box of
// each display set of a loop, in the order they are sent.
struct SubtitleLayout {
    uint16_t displayWidth;
    uint16_t displayHeight;
    std::vector<CaptionBox> boxes;
};

SubtitleLayout SubtitleLayoutOf(const DemoService &service);

std::vector<Insertion> SubtitlesOf(const DemoService &service, const std::vector<AudioPes> &audio,
                                   size_t loopPackets);

} // namespace tavello::demomux

#endif
