/*
 * Assembles PES packets in memory: fixed header, optional header, payload. BuildPes patches the
 * length field once the whole size is known, and PesOfSize goes through it. PaddingPes writes its
 * own bytes, because a padding stream has no optional header.
 */
#include "streamkit/pes_builder.h"

namespace tavello::streamkit {
namespace {

constexpr size_t kFixedHeader = 6;
constexpr size_t kOptionalHeader = 3;

// Splits the 33 bits into 3, 15 and 15, each group closed by a marker bit of 1. A PTS of 90000
// gives 21 00 05 BF 21.
void AppendPts(Bytes &pes, uint64_t pts) {
    pes.push_back(static_cast<uint8_t>(0x21 | ((pts >> 29) & 0x0E)));
    pes.push_back(static_cast<uint8_t>(pts >> 22));
    pes.push_back(static_cast<uint8_t>(0x01 | ((pts >> 14) & 0xFE)));
    pes.push_back(static_cast<uint8_t>(pts >> 7));
    pes.push_back(static_cast<uint8_t>(0x01 | ((pts << 1) & 0xFE)));
}

} // namespace

Bytes BuildPes(const PesSpec &spec) {
    Bytes pes = {0x00, 0x00, 0x01, spec.streamId, 0, 0, 0x80, 0x00, 0x00};
    if (spec.pts) {
        pes[7] = 0x80;
        pes[8] = 5;
        AppendPts(pes, *spec.pts);
    }
    pes.insert(pes.end(), spec.payload.begin(), spec.payload.end());
    if (!spec.unbounded) {
        // Counts only what follows the field: with a PTS and 10 payload bytes, 3 + 5 + 10 = 18.
        size_t length = pes.size() - kFixedHeader;
        pes[4] = static_cast<uint8_t>(length >> 8);
        pes[5] = static_cast<uint8_t>(length);
    }
    return pes;
}

Bytes PesOfSize(uint32_t total, uint8_t streamId) {
    PesSpec spec;
    spec.streamId = streamId;
    spec.payload.resize(total - kFixedHeader - kOptionalHeader);
    for (size_t i = 0; i < spec.payload.size(); ++i) {
        spec.payload[i] = static_cast<uint8_t>(i);
    }
    return BuildPes(spec);
}

Bytes PaddingPes(uint16_t stuffing) {
    Bytes pes = {0x00,
                 0x00,
                 0x01,
                 0xBE,
                 static_cast<uint8_t>(stuffing >> 8),
                 static_cast<uint8_t>(stuffing)};
    pes.resize(kFixedHeader + stuffing, 0xFF);
    return pes;
}

} // namespace tavello::streamkit
