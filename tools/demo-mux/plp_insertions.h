// Everything the demo multiplex maker adds to a PLP's encoded stream, with
// the packet each item falls due at: PAT and PMTs every 100 ms; NIT, SDT
// and EIT present/following every 500 ms; the whole EIT schedule spread
// over the loop; TDT and TOT at its start; the teletext and DVB subtitles
// of the services that have captions.
#ifndef TAVELLO_TOOLS_DEMO_MUX_PLP_INSERTIONS_H
#define TAVELLO_TOOLS_DEMO_MUX_PLP_INSERTIONS_H

#include "demo_band.h"
#include "insertion.h"
#include "local_time.h"
#include "stream_timeline.h"

namespace tavello::demomux {

std::vector<Insertion> PlpInsertions(const DemoBand &band, const DemoPlp &plp,
                                     const StreamTimeline &timeline, const LocalClock &clock);

} // namespace tavello::demomux

#endif
