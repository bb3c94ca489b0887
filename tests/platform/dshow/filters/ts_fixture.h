// Small transport streams for the filter tests: a PAT, PMTs and PES of
// chosen streams, packetised with the shared builders.
#ifndef TAVELLO_TESTS_DSHOW_FILTERS_TS_FIXTURE_H
#define TAVELLO_TESTS_DSHOW_FILTERS_TS_FIXTURE_H

#include "streamkit/pes_builder.h"
#include "streamkit/section_builder.h"
#include "streamkit/ts_packetiser.h"

#include <string>

namespace tavello::test {

using namespace tavello::streamkit;

struct PmtEntry {
    uint8_t streamType;
    uint16_t pid;
    Bytes descriptors; // ES_info
};

// Transport stream id 1; the first stream's PID carries the PCR.
Bytes PatSection(const std::vector<PatEntry> &programs, uint8_t version = 0);
Bytes PmtSection(uint16_t programNumber, const std::vector<PmtEntry> &streams, uint8_t version = 0);
// One PES with the given PTS (90 kHz) and payload.
Bytes TimedPes(uint8_t streamId, uint64_t pts, const Bytes &payload, bool unbounded = false);

// Path of a capture under the test-data folder, or empty when it is absent.
std::string CapturePath(const std::string &relative);

} // namespace tavello::test

#endif
