#include "ts_fixture.h"

#include <filesystem>

namespace tavello::test {

Bytes PmtBody(uint16_t pcrPid, const std::vector<PmtEntry> &streams) {
    Bytes body = {static_cast<uint8_t>(0xE0 | (pcrPid >> 8)), static_cast<uint8_t>(pcrPid), 0xF0,
                  0x00};
    for (const PmtEntry &entry : streams) {
        body.push_back(entry.streamType);
        body.push_back(static_cast<uint8_t>(0xE0 | (entry.pid >> 8)));
        body.push_back(static_cast<uint8_t>(entry.pid));
        body.push_back(static_cast<uint8_t>(0xF0 | (entry.descriptors.size() >> 8)));
        body.push_back(static_cast<uint8_t>(entry.descriptors.size()));
        body.insert(body.end(), entry.descriptors.begin(), entry.descriptors.end());
    }
    return body;
}

Bytes PatSection(const std::vector<PatEntry> &programs, uint8_t version) {
    LongSection section;
    section.tableId = 0x00;
    section.tableIdExtension = 1;
    section.version = version;
    section.body = PatBody(programs);
    return BuildSection(section);
}

Bytes PmtSection(uint16_t programNumber, const std::vector<PmtEntry> &streams, uint8_t version) {
    LongSection section;
    section.tableId = 0x02;
    section.tableIdExtension = programNumber;
    section.version = version;
    section.body = PmtBody(streams.empty() ? 0x1FFF : streams.front().pid, streams);
    return BuildSection(section);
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
