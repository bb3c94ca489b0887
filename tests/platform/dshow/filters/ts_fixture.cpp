/*
 * Fills in the values the filter tests leave open and hands the byte layout of sections and PES to
 * the streamkit builders.
 */
#include "ts_fixture.h"

#include "streamkit/si_table_builder.h"

#include <filesystem>

namespace tavello::test {

Bytes PatSection(const std::vector<PatEntry> &programs, uint8_t version) {
    return streamkit::PatSection(1, programs, version);
}

Bytes PmtSection(uint16_t programNumber, const std::vector<PmtEntry> &streams, uint8_t version) {
    std::vector<Bytes> entries;
    for (const PmtEntry &entry : streams) {
        entries.push_back(streamkit::PmtStream(entry.streamType, entry.pid, entry.descriptors));
    }
    // With no stream to name, the PMT carries 0x1FFF, the value for a programme without a PCR, and
    // front() is not called on an empty list.
    const uint16_t pcrPid = streams.empty() ? 0x1FFF : streams.front().pid;
    return streamkit::PmtSection(programNumber, streamkit::PmtBody({}, entries, pcrPid), version);
}

Bytes TimedPes(uint8_t streamId, uint64_t pts, const Bytes &payload, bool unbounded) {
    PesSpec spec;
    spec.streamId = streamId;
    spec.pts = pts;
    spec.payload = payload;
    spec.unbounded = unbounded;
    return BuildPes(spec);
}

std::string CapturePath(const std::string &relative) {
    std::string path = std::string(TAVELLO_TESTDATA) + "/streams/" + relative;
    return std::filesystem::exists(path) ? path : std::string();
}

} // namespace tavello::test
