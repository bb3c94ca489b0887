// What the demo services broadcast, for their guide: a rotation of
// programmes of the service's line-up, back to back from today's local
// midnight to the end of the guide's week.
#ifndef TAVELLO_TOOLS_DEMO_MUX_PROGRAMMES_H
#define TAVELLO_TOOLS_DEMO_MUX_PROGRAMMES_H

#include "demo_band.h"
#include "local_time.h"

#include <string>
#include <vector>

namespace tavello::demomux {

struct Programme {
    uint16_t eventId;
    int64_t startUtc;
    uint32_t durationSeconds;
    std::string title;
    std::string summary;
    std::string details;
    // content_nibble_level_1 and _2 of EN 300 468.
    uint8_t genre;
};

std::vector<Programme> ProgrammesOf(const DemoService &service, const LocalClock &clock);

} // namespace tavello::demomux

#endif
