// The teletext of a demo service for one loop of its stream: index page
// 100, pages 101-103 and subtitle page 888, with the German national
// characters, the whole carousel once a second so that the header clock
// ticks, each PES packet with the PTS of the service's sound at its place.
#ifndef TAVELLO_TOOLS_DEMO_MUX_TELETEXT_PAGES_H
#define TAVELLO_TOOLS_DEMO_MUX_TELETEXT_PAGES_H

#include "demo_band.h"
#include "insertion.h"
#include "local_time.h"
#include "stream_timeline.h"

#include <string>

namespace tavello::demomux {

// A UTF-8 text in the teletext codes of the German national option
// sub-set: Ä Ö Ü ä ö ü ß § ° take the places of [ \ ] { | } ~ @ `.
std::string GermanTeletext(const std::string &utf8);

std::vector<Insertion> TeletextOf(const DemoService &service, const LocalClock &clock,
                                  const std::vector<AudioPes> &audio, size_t loopPackets);

} // namespace tavello::demomux

#endif
