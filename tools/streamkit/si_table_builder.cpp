/*
 * Composes SI tables from the inside out. Small byte strings are joined into descriptors,
 * descriptors into service or stream entries, entries into table bodies, and bodies into whole
 * sections through BuildSection or BuildShortSection. Every step returns a new byte vector and no
 * state is kept, so a test can build any level by itself and pass it to the next one.
 */
#include "streamkit/si_table_builder.h"

#include "mpegts/descriptors.h"

namespace tavello::streamkit {

namespace {

// A 12-bit length with its upper four bits set, as reserved bits are sent.
Bytes Length12(size_t length) {
    // A length of 300 (0x12C) goes out as F1 2C.
    return U16(static_cast<uint16_t>(0xF000 | (length & 0x0FFF)));
}

Bytes Joined(const std::vector<Bytes> &parts) {
    Bytes joined;
    for (const Bytes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// Leaves currentNext at its default, so the tables built here are marked as currently valid.
Bytes LongTable(uint8_t tableId, uint16_t extension, const Bytes &body, uint8_t version,
                uint8_t number, uint8_t last, bool privateBit) {
    LongSection section;
    section.tableId = tableId;
    section.tableIdExtension = extension;
    section.version = version;
    section.sectionNumber = number;
    section.lastSectionNumber = last;
    section.privateBit = privateBit;
    section.body = body;
    return BuildSection(section);
}

} // namespace

Bytes U16(uint16_t value) {
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes U32(uint32_t value) {
    // High half first, which gives network byte order: 0x12345678 becomes 12 34 56 78.
    return Cat({U16(static_cast<uint16_t>(value >> 16)), U16(static_cast<uint16_t>(value))});
}

Bytes Text(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    return Joined(std::vector<Bytes>(parts));
}

Bytes Descriptor(uint8_t tag, const Bytes &body) {
    // The length byte counts the body without the tag and itself. It is a single byte, so a body
    // may have at most 255 bytes.
    return Cat({{tag, static_cast<uint8_t>(body.size())}, body});
}

Bytes ServiceDescriptor(uint8_t serviceType, const Bytes &provider, const Bytes &name) {
    // Each string follows its own length byte; an empty name still sends a length of 0.
    return Descriptor(mpegts::kServiceDescriptor,
                      Cat({{serviceType, static_cast<uint8_t>(provider.size())},
                           provider,
                           {static_cast<uint8_t>(name.size())},
                           name}));
}

Bytes SdtService(uint16_t serviceId, const Bytes &descriptors) {
    // Running status 4 in the top three bits is 0x8000, with the free_CA_mode bit left 0. The
    // length is not masked, so descriptors must stay below 4096 bytes or they would spill into
    // those flags. 20 bytes give 80 14.
    const uint16_t runningAndLength = static_cast<uint16_t>(0x8000 | descriptors.size());
    return Cat({U16(serviceId), {0xFF}, U16(runningAndLength), descriptors});
}

Bytes SdtBody(uint16_t orgNetId, const std::vector<Bytes> &services) {
    return Cat({U16(orgNetId), {0xFF}, Joined(services)});
}

Bytes NitStream(uint16_t tsId, uint16_t orgNetId, const Bytes &descriptors) {
    return Cat({U16(tsId), U16(orgNetId), Length12(descriptors.size()), descriptors});
}

Bytes NitBody(const Bytes &networkDescriptors, const std::vector<Bytes> &streams) {
    // Joined ahead of the rest because its length is sent before it.
    const Bytes loop = Joined(streams);
    return Cat(
        {Length12(networkDescriptors.size()), networkDescriptors, Length12(loop.size()), loop});
}

Bytes PmtStream(uint8_t streamType, uint16_t pid, const Bytes &descriptors) {
    return Cat({{streamType},
                U16(static_cast<uint16_t>(0xE000 | pid)),
                Length12(descriptors.size()),
                descriptors});
}

Bytes PmtBody(const Bytes &programInfo, const std::vector<Bytes> &streams, uint16_t pcrPid) {
    // The stream loop has no length of its own; a reader takes its end from the section length.
    return Cat({U16(static_cast<uint16_t>(0xE000 | pcrPid)), Length12(programInfo.size()),
                programInfo, Joined(streams)});
}

Bytes PatSection(uint16_t tsId, const std::vector<PatEntry> &programs, uint8_t version,
                 uint8_t number, uint8_t last) {
    // PAT and PMT pass false for the private bit, the DVB tables SDT and NIT pass true.
    return LongTable(0x00, tsId, PatBody(programs), version, number, last, false);
}

Bytes SdtSection(uint16_t tsId, const Bytes &body, uint8_t version, uint8_t number, uint8_t last) {
    return LongTable(0x42, tsId, body, version, number, last, true);
}

Bytes NitSection(uint16_t networkId, const Bytes &body, uint8_t version) {
    return LongTable(0x40, networkId, body, version, 0, 0, true);
}

Bytes PmtSection(uint16_t programNumber, const Bytes &body, uint8_t version) {
    return LongTable(0x02, programNumber, body, version, 0, 0, false);
}

Bytes UtcTime(uint16_t mjd, uint8_t hour, uint8_t minute, uint8_t second) {
    // Puts the tens in the high nibble and the units in the low one, so 59 becomes 0x59. Values
    // must stay below 100.
    auto bcd = [](uint8_t value) { return static_cast<uint8_t>((value / 10) << 4 | value % 10); };
    return Cat({U16(mjd), {bcd(hour), bcd(minute), bcd(second)}});
}

Bytes TdtSection(const Bytes &utcTime) {
    return BuildShortSection(0x70, utcTime);
}

Bytes TotSection(const Bytes &utcTime, const Bytes &descriptors) {
    // The TOT uses the short form but still ends in a CRC, unlike the TDT.
    return BuildShortSection(0x73, Cat({utcTime, Length12(descriptors.size()), descriptors}), true);
}

Bytes LocalTimeOffsetEntry(const std::string &country, bool negative, uint16_t offset,
                           const Bytes &timeOfChange, uint16_t nextOffset) {
    // The region id in the upper six bits is 0, bit 1 is reserved and bit 0 is the polarity, 1 for
    // a negative offset.
    const uint8_t regionAndPolarity = static_cast<uint8_t>(0x02 | (negative ? 1 : 0));
    // Offsets are already BCD, so 0x0200 means two hours. A three-letter country and a five-byte
    // time give 3 + 1 + 2 + 5 + 2 = 13 bytes.
    return Cat({Text(country), {regionAndPolarity}, U16(offset), timeOfChange, U16(nextOffset)});
}

Bytes WithBadCrc(Bytes section) {
    // Works on a copy, so the caller's section stays intact; it must not be empty.
    section.back() ^= 0xFF;
    return section;
}

} // namespace tavello::streamkit
