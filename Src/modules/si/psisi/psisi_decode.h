// PSI/SI sections decoded into plain records: what the parsers of the task
// "psisi" read from the PAT, SDT, NIT, PMT, TDT and TOT and from the
// descriptors of their loops. Decoding has no effect on the service lists,
// the scan or the clock; a parser decodes its section first and then applies
// the record, in the order of the record. Views in a record point into the
// section, which outlives it.
#ifndef TAVELLO_SI_PSISI_DECODE_H
#define TAVELLO_SI_PSISI_DECODE_H

#include "mpegts/byte_span.h"
#include "mpegts/pmt.h"
#include "mpegts/section.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tavello::psisi {

using mpegts::ByteSpan;

// The fixed part and the CRC of each table: a shorter section is not
// decoded (nor parsed).
constexpr size_t kPatMinimumBytes = mpegts::kLongHeaderBytes + mpegts::kCrcBytes;
constexpr size_t kSdtMinimumBytes = 11 + mpegts::kCrcBytes;
// Header, network descriptors length and transport stream loop length.
constexpr size_t kNitMinimumBytes = 12 + mpegts::kCrcBytes;
constexpr size_t kTdtMinimumBytes = 8;
// Header, UTC time and descriptors loop length; the CRC is not required.
constexpr size_t kTotMinimumBytes = 10;

// The section without its CRC (offsets as in the section) when it holds at
// least minimum bytes and the whole length its section_length says.
std::optional<ByteSpan> SectionWithoutCrc(const uint8_t *section, size_t length, size_t minimum);

// Descriptors of an SDT, NIT or PMT loop that describe services or carry
// tuning entries, in loop order: EN 300 468 clause 6.2 (descriptor coding)
// and clause 6.4 (extension descriptors); the channel numbers are private.
// Any other descriptor, and one that says nothing (a service descriptor
// without body, an extension descriptor of another kind), leaves no entry.

// 0x41: the services a transport stream carries (their types are not used).
struct ServiceList {
    std::vector<uint16_t> serviceIds;
};

// 0x48. Names are taken only when they lie wholly inside the body; a body
// of one byte holds the type alone.
struct ServiceDescription {
    uint8_t serviceType = 0;
    bool typeOnly = false;
    std::optional<ByteSpan> provider;
    std::optional<ByteSpan> name;
};

// One frequency of a delivery system descriptor, in units of 10 Hz as
// broadcast, with the bandwidth in MHz (0xB0: 1.712 MHz, 0: unknown code).
struct TuningEntry {
    uint32_t frequency = 0;
    uint8_t bandwidth = 0;
    uint8_t tunerType = 0;
};

// 0x5A (one entry, DVB-T) and 0x7F with tag extension 0x04 (one entry per
// centre and transposer frequency of its cells, DVB-T2).
struct DeliverySystem {
    std::vector<TuningEntry> entries;
};

struct ChannelNumber {
    uint16_t serviceId = 0;
    bool visible = false;
    uint16_t number = 0; // 10 bits
};

// 0x83 and 0x86 (the items of all its channel lists, one after the other).
// A number of the first form is also given to a service found by service id
// and original network alone.
struct ChannelNumbers {
    bool byNetworkToo = false;
    std::vector<ChannelNumber> items;
};

using SiDescriptor = std::variant<ServiceList, ServiceDescription, DeliverySystem, ChannelNumbers>;
using SiDescriptors = std::vector<SiDescriptor>;

SiDescriptors DecodeSiDescriptors(ByteSpan loop);

// The tables. Each decoder takes the whole section as received and gives
// nothing for one shorter than its fixed part or than its section_length
// says; table id, section syntax, current_next and CRC are not checked.

// ISO/IEC 13818-1 clause 2.4.4.3 (program association section).
struct PatProgram {
    uint16_t number = 0; // 0: the NIT's PID
    uint16_t pid = 0;
};

struct Pat {
    uint16_t tsId = 0;
    uint8_t version = 0;
    // Whole 4-byte entries of the program loop.
    std::vector<PatProgram> programs;
};
std::optional<Pat> DecodePat(const uint8_t *section, size_t length);

// EN 300 468 clause 5.2.3 (service description section).
struct SdtService {
    uint16_t serviceId = 0;
    uint8_t eitFlags = 0;  // the byte after the service id, reserved bits included
    uint8_t runStatus = 0; // running_status and free_CA_mode: the upper four bits
    SiDescriptors descriptors;
};

// An entry whose descriptor loop passes the section ends the service loop.
struct Sdt {
    uint16_t tsId = 0;
    uint8_t version = 0;
    uint16_t orgNetId = 0;
    std::vector<SdtService> services;
};
std::optional<Sdt> DecodeSdt(const uint8_t *section, size_t length);

// EN 300 468 clause 5.2.1 (network information section).
struct NitStream {
    uint16_t tsId = 0;
    uint16_t orgNetId = 0;
    SiDescriptors descriptors;
};

// The network descriptors are cut at the end of the section; the transport
// stream loop is read only when it lies wholly inside the section.
struct Nit {
    uint8_t tableId = 0;
    uint16_t networkId = 0;
    uint8_t version = 0;
    SiDescriptors network;
    std::vector<NitStream> streams;
};
std::optional<Nit> DecodeNit(const uint8_t *section, size_t length);

struct PmtStreamUse {
    uint8_t streamType = 0;
    SiDescriptors descriptors;
};

// What a PMT tells about its service: the descriptors of the program info
// and the streams with theirs, up to the first stream whose ES_info_length
// runs past the section.
struct PmtService {
    SiDescriptors program;
    std::vector<PmtStreamUse> streams;
};
PmtService DecodePmtService(const mpegts::Pmt &pmt);

// UTC_time: MJD and BCD hour, minute, second (EN 300 468 Annex C).
constexpr size_t kUtcTimeBytes = 5;

// EN 300 468 clause 5.2.5 (time and date section).
struct Tdt {
    uint8_t utcTime[kUtcTimeBytes] = {};
};
std::optional<Tdt> DecodeTdt(const uint8_t *section, size_t length);

// EN 300 468 clause 5.2.6 (time offset section).
// One entry of a local time offset descriptor.
struct LocalTimeOffset {
    char country[3] = {};
    uint8_t polarity = 0;                     // 1: west of Greenwich, negative
    uint8_t offset[2] = {};                   // BCD hours, minutes
    uint8_t timeOfChange[kUtcTimeBytes] = {}; // MJD and BCD time
    uint8_t nextOffset[2] = {};
};

// The entries of every local time offset descriptor of the loop, which is
// bounded by the section (its length field and the bytes given) less the
// CRC. The CRC itself is not needed.
struct Tot {
    uint8_t utcTime[kUtcTimeBytes] = {};
    std::vector<LocalTimeOffset> offsets;
};
std::optional<Tot> DecodeTot(const uint8_t *section, size_t length);

} // namespace tavello::psisi

#endif
