// The guide week of the guide benchmarks: back-to-back schedule events of a
// service from a local midnight on, each with a short event, an extended
// text and a genre, written through the guide's own writer, the service's
// row of the service table, and its present and following events.
#ifndef TAVELLO_BENCH_GUIDE_WEEK_WRITER_H
#define TAVELLO_BENCH_GUIDE_WEEK_WRITER_H

#include <cstdint>

namespace tavello::bench {

struct GuideWeek {
    int days = 7;
    int eventsPerDay = 48;
    uint32_t eventSeconds = 1800;
    uint16_t tsId = 8465;
    uint16_t onId = 8395;
};

// The services of the guide benchmarks' wide guide: 100, or 20 in a smoke
// run (still more than the guide page shows at once), where writing the
// week takes most of the run.
int wideGuideServices();

// Event i starts at midnight + i x eventSeconds and is named "Film i" (filled
// to 30 characters); the service is named "Programm <id>". Throws
// std::runtime_error when the guide does not take a section.
void writeGuideWeek(uint16_t serviceId, int64_t midnight, const GuideWeek &week);

// The present event (events 0 and 1 of the week's kind, the first running
// since half an event before now) and the following one. Throws
// std::runtime_error when the guide does not take the section.
void writePresentFollowing(uint16_t serviceId, int64_t now, const GuideWeek &week);

} // namespace tavello::bench

#endif
