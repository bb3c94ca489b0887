// Feeds arbitrary packets to the demultiplexer with a CRC-checked section
// filter, a section filter without CRC and a PES filter open, and checks
// that every delivered unit has the length its own header gives.
#include "mpegts/section.h"
#include "stick/link/demux.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPacket = 188;
constexpr uint16_t kCrcSectionPid = 0x0000;
constexpr uint16_t kPlainSectionPid = 0x0011;
constexpr uint16_t kPesPid = 0x0240;
// The fourth PID has no filter.
constexpr uint16_t kPids[] = {kCrcSectionPid, kPlainSectionPid, kPesPid, 0x0100};

uint32_t SectionSize(const uint8_t *section) {
    return (((section[1] & 0x0F) << 8) | section[2]) + 3u;
}

int CheckSection(int32_t, const uint8_t *data, uint32_t length) {
    if (length < 3 || length != SectionSize(data)) {
        std::abort();
    }
    return 0;
}

int CheckCrcSection(int32_t handle, const uint8_t *data, uint32_t length) {
    CheckSection(handle, data, length);
    if (Demux_Crc32(data, length) != 0) {
        std::abort();
    }
    return 0;
}

int CheckPes(int32_t, const uint8_t *data, uint32_t length) {
    if (length < 6 || data[0] != 0 || data[1] != 0 || data[2] != 1 ||
        length != ((data[4] << 8) | data[5]) + 6u) {
        std::abort();
    }
    return 0;
}

struct Filters {
    int32_t crcSection = DEMUX_INVALID_HANDLE;
    int32_t plainSection = DEMUX_INVALID_HANDLE;
    int32_t pes = DEMUX_INVALID_HANDLE;
};

Filters Open() {
    Filters filters;
    // Long-form sections only: section_syntax_indicator, byte 1 bit 7.
    static const uint16_t kLongForm[] = {0x0000, 0x8080};
    Demux_SectionFilterRequest crc{kCrcSectionPid, 2, 1, kLongForm, CheckCrcSection};
    Demux_SectionFilterRequest plain{kPlainSectionPid, 0, 0, nullptr, CheckSection};
    Demux_PesFilterRequest pes{kPesPid, 0, CheckPes};
    Filter_OpenSectionFilter(&crc, &filters.crcSection);
    Filter_OpenSectionFilter(&plain, &filters.plainSection);
    Filter_OpenPesFilter(&pes, &filters.pes);
    return filters;
}

// Closing the last filter of a PID frees its state, so each input starts
// from nothing.
void Close(const Filters &filters) {
    Filter_CloseSectionFilter(filters.crcSection, kCrcSectionPid);
    Filter_CloseSectionFilter(filters.plainSection, kPlainSectionPid);
    Filter_ClosePesFilter(filters.pes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Filters filters = Open();
    for (size_t offset = 0; offset + kPacket <= size; offset += kPacket) {
        uint8_t packet[kPacket];
        std::memcpy(packet, data + offset, kPacket);
        uint16_t pid = kPids[packet[2] & 0x03];
        packet[0] = 0x47;
        packet[1] = static_cast<uint8_t>((packet[1] & 0xE0) | (pid >> 8));
        packet[2] = static_cast<uint8_t>(pid);
        Demux_ProcessPacket(kPacket, packet);
    }
    Close(filters);
    return 0;
}
