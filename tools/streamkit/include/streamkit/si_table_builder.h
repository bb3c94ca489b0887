// Builds the bodies of SDT, NIT, PMT, TDT and TOT sections and their
// descriptors for the PSI/SI tests.
#ifndef TAVELLO_STREAMKIT_SI_TABLE_BUILDER_H
#define TAVELLO_STREAMKIT_SI_TABLE_BUILDER_H

#include "streamkit/section_builder.h"

#include <string>

namespace tavello::streamkit {

Bytes U16(uint16_t value);
Bytes U32(uint32_t value);
Bytes Text(const std::string &text);
Bytes Cat(std::initializer_list<Bytes> parts);

Bytes Descriptor(uint8_t tag, const Bytes &body);
Bytes ServiceDescriptor(uint8_t serviceType, const Bytes &provider, const Bytes &name);

// One SDT service: EIT flags 0xFF, running status 4.
Bytes SdtService(uint16_t serviceId, const Bytes &descriptors);
Bytes SdtBody(uint16_t orgNetId, const std::vector<Bytes> &services);
Bytes NitStream(uint16_t tsId, uint16_t orgNetId, const Bytes &descriptors);
Bytes NitBody(const Bytes &networkDescriptors, const std::vector<Bytes> &streams);
Bytes PmtStream(uint8_t streamType, uint16_t pid, const Bytes &descriptors = {});
Bytes PmtBody(const Bytes &programInfo, const std::vector<Bytes> &streams,
              uint16_t pcrPid = 0x0100);

// Whole sections with their CRC.
Bytes PatSection(uint16_t tsId, const std::vector<PatEntry> &programs, uint8_t version = 0,
                 uint8_t number = 0, uint8_t last = 0);
Bytes SdtSection(uint16_t tsId, const Bytes &body, uint8_t version = 0, uint8_t number = 0,
                 uint8_t last = 0);
Bytes NitSection(uint16_t networkId, const Bytes &body, uint8_t version = 0);
Bytes PmtSection(uint16_t programNumber, const Bytes &body, uint8_t version = 0);

// UTC_time: MJD and BCD hour, minute, second.
Bytes UtcTime(uint16_t mjd, uint8_t hour, uint8_t minute, uint8_t second);
Bytes TdtSection(const Bytes &utcTime);
Bytes TotSection(const Bytes &utcTime, const Bytes &descriptors);
// One 13-byte entry of a local time offset descriptor; offsets in BCD hhmm.
Bytes LocalTimeOffsetEntry(const std::string &country, bool negative, uint16_t offset,
                           const Bytes &timeOfChange, uint16_t nextOffset);

// Flips the last CRC byte.
Bytes WithBadCrc(Bytes section);

} // namespace tavello::streamkit

#endif
