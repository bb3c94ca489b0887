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

std::vector<Insertion> SubtitlesOf(const DemoService &service, const std::vector<AudioPes> &audio,
                                   size_t loopPackets);

} // namespace tavello::demomux

#endif
