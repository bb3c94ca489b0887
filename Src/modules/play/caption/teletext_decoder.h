// The main task's work: the data units of each PES payload are checked,
// stored in the page store and turned into drawing jobs for the page on
// screen, its header clock and the rows of the subtitle page.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_DECODER_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_DECODER_H

#include "teletext_tasks.h"

namespace tavello::caption::teletext {

// Row blocks of whole-page jobs are this large.
constexpr uint32_t kPageBlockBytes = 1584;
constexpr uint32_t kClockBlockBytes = 48;

// Processes every teletext unit of a payload (data_identifier first), in
// order, while a caption mode is open. Runs on one thread at a time: the
// main task, or a caller that feeds payloads itself while the main queue
// stays empty.
void ProcessPayload(const uint8_t *payload, uint32_t length, uint64_t pts, JobSink sink);
void ProcessUnit(const uint8_t *unit, uint64_t pts, JobSink sink);

} // namespace tavello::caption::teletext

#endif
