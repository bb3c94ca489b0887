/*
 * Turns raw sections into records without touching shared state. The PAT, SDT and NIT decoders
 * trim the section through SectionWithoutCrc, read the fixed fields at known offsets and then walk
 * the loops, handing descriptor loops to DecodeSiDescriptors, which chooses a decoder by tag. The
 * PMT arrives already split into streams, while the TDT and TOT do their own length checks. A
 * section that is too short gives no record; damage further inside usually just shortens the
 * lists, and what was read before it is kept.
 */
#include "psisi_decode.h"

#include "mpegts/descriptors.h"
#include "si/tuner_base_param.h"

#include <algorithm>
#include <cstring>

namespace tavello::psisi {

namespace {

using mpegts::forEachItem;
using mpegts::forEachLoopEntry;

constexpr uint8_t kT2DeliveryExtension = 0x04;
constexpr size_t kChannelNumberBytes = 4;

// Bandwidth in MHz of a descriptor's bandwidth code; 0xB0 stands for the
// 1.712 MHz of DVB-T2.
uint8_t bandwidthOf(uint8_t code) {
    constexpr uint8_t kBandwidths[] = {8, 7, 6, 5, 10, 0xB0};
    // Callers pass 3-bit or 4-bit codes, so values past the table do occur: code 1 gives 7, code 6
    // gives 0.
    return code < sizeof(kBandwidths) ? kBandwidths[code] : 0;
}

ServiceList DecodeServiceListDesc(ByteSpan body) {
    constexpr size_t kItemBytes = 3;
    ServiceList list;
    forEachItem(body, kItemBytes, [&](ByteSpan item) { list.serviceIds.push_back(item.u16(0)); });
    return list;
}

// Body: service type, provider name length and name, service name length
// and name.
std::optional<ServiceDescription> DecodeServiceDesc(ByteSpan body) {
    if (!body.covers(0, 1)) {
        return std::nullopt;
    }
    ServiceDescription description;
    description.serviceType = body.u8(0);
    if (!body.covers(1, 1)) {
        description.typeOnly = true;
        return description;
    }
    const size_t providerLength = body.u8(1);
    // A provider name that passes the end puts nameLengthAt past the end as well, so both names
    // stay empty and only the type is kept. Example: in the 8 bytes 01 03 'A' 'B' 'C' 02 'X' 'Y'
    // the provider is bytes 2 to 4, the name length is byte 5 and the name is bytes 6 and 7.
    if (body.covers(2, providerLength)) {
        description.provider = body.sub(2, providerLength);
    }
    const size_t nameLengthAt = 2 + providerLength;
    if (body.covers(nameLengthAt, 1)) {
        const size_t nameLength = body.u8(nameLengthAt);
        if (body.covers(nameLengthAt + 1, nameLength)) {
            description.name = body.sub(nameLengthAt + 1, nameLength);
        }
    }
    return description;
}

DeliverySystem DecodeTDeliverySysDesc(ByteSpan body) {
    constexpr size_t kNeeded = 5;
    DeliverySystem delivery;
    // A shorter body still yields a DeliverySystem, but one without entries. The bandwidth code is
    // the top three bits of byte 4: 0x3F gives code 1, 7 MHz.
    if (body.covers(0, kNeeded)) {
        delivery.entries.push_back(
            TuningEntry{body.u32(0), bandwidthOf(body.u8(4) >> 5), TUNER_TYPE_DVBT});
    }
    return delivery;
}

// A loop of length bytes at offset holding itemBytes-sized items; visit
// gets each item. The offset after the loop, or body.size + 1 when the
// loop's length byte or the loop itself passes the body's end (the items
// inside the body are still visited).
template <typename Visit>
size_t walkLengthLoop(ByteSpan body, size_t offset, size_t itemBytes, Visit visit) {
    if (!body.covers(offset, 1)) {
        // An offset beyond the end fails the caller's next covers() check, which ends its cell
        // loop instead of reading on from a wrong place.
        return body.size + 1;
    }
    const size_t length = body.u8(offset);
    const ByteSpan loop = body.from(offset + 1);
    // The length is cut to what is left, so a loop of 12 announced bytes with 9 present still
    // yields two 4-byte items before the overrun is reported.
    forEachItem(loop.sub(0, std::min(length, loop.size)), itemBytes, visit);
    return body.covers(offset + 1, length) ? offset + 1 + length : body.size + 1;
}

// Body from the tag extension: extension, PLP id, T2 system id (2), then
// SISO/MISO and bandwidth, then guard interval, transmission mode, other
// frequency flag and tfs_flag, then the cells from byte 6: cell id, then
// one centre frequency, or a loop of them when tfs_flag is set, then a loop
// of subcells {cell id extension, transposer frequency}. The captures'
// descriptors end before the cells.
DeliverySystem DecodeT2DeliverySysDesc(ByteSpan body) {
    constexpr size_t kFlagsAt = 5;
    constexpr size_t kCellsAt = 6;
    constexpr size_t kFrequencyBytes = 4;
    constexpr size_t kSubcellBytes = 5;
    DeliverySystem delivery;
    if (!body.covers(kFlagsAt, 1)) {
        return delivery;
    }
    // The code sits in bits 2 to 5: 0x04 gives code 1, 7 MHz, and 0x14 gives code 5, the 0xB0
    // marker.
    const uint8_t bandwidth = bandwidthOf((body.u8(4) >> 2) & 0x0F);
    const bool tfs = (body.u8(kFlagsAt) & 0x01) != 0;
    // Every frequency of the descriptor shares this one bandwidth and type.
    auto add = [&](uint32_t frequency) {
        delivery.entries.push_back(TuningEntry{frequency, bandwidth, TUNER_TYPE_DVBT2});
    };
    auto centre = [&](ByteSpan item) { add(item.u32(0)); };
    // Byte 0 of a subcell is the cell id extension, so its frequency starts at byte 1.
    auto transposer = [&](ByteSpan item) { add(item.u32(1)); };
    size_t offset = kCellsAt;
    // Example without tfs_flag: cell id at 6, frequency at 8 to 11, subcell loop length 5 at 12,
    // one subcell at 13 to 17 with its frequency from 14, next cell at 18. Each turn moves offset
    // forward, so the walk ends.
    while (body.covers(offset, 2)) {
        offset += 2;
        if (!tfs) {
            if (!body.covers(offset, kFrequencyBytes)) {
                // Entries of earlier cells are kept.
                break;
            }
            centre(body.sub(offset, kFrequencyBytes));
            offset += kFrequencyBytes;
        } else {
            // If this loop overruns, offset is already past the end, so the subcell walk below
            // visits nothing and the while condition fails.
            offset = walkLengthLoop(body, offset, kFrequencyBytes, centre);
        }
        offset = walkLengthLoop(body, offset, kSubcellBytes, transposer);
    }
    return delivery;
}

// A descriptor of the right extension leaves an entry even when it is too short to hold a
// frequency; nothing is returned only for an empty body or another extension.
std::optional<DeliverySystem> DecodeExtensionDesc(ByteSpan body) {
    if (body.covers(0, 1) && body.u8(0) == kT2DeliveryExtension) {
        return DecodeT2DeliverySysDesc(body);
    }
    return std::nullopt;
}

// Item: service id, then visible flag (bit 7), reserved bits and a 10-bit
// number. Broadcasters set the reserved bits to 1, so they are masked off.
ChannelNumber channelNumberOf(ByteSpan item) {
    // Example: 00 65 FC 0A is service 101, visible, number 10. Unmasked, the last two bytes would
    // read as 64522.
    return ChannelNumber{item.u16(0), (item.u8(2) >> 7) != 0,
                         static_cast<uint16_t>(item.u16(2) & 0x03FF)};
}

ChannelNumbers DecodeLcnDesc(ByteSpan body) {
    ChannelNumbers numbers;
    // DecodeLcnV2Desc leaves this false; apart from that both forms give the same kind of items.
    numbers.byNetworkToo = true;
    forEachItem(body, kChannelNumberBytes,
                [&](ByteSpan item) { numbers.items.push_back(channelNumberOf(item)); });
    return numbers;
}

// Channel lists {id, name length, name, country code (3), loop length,
// items} while at least 5 bytes remain; a list whose name or loop passes
// the body ends the walk.
ChannelNumbers DecodeLcnV2Desc(ByteSpan body) {
    constexpr size_t kListMinimum = 5;
    constexpr size_t kCountryBytes = 3;
    ChannelNumbers numbers;
    size_t offset = 0;
    while (body.covers(offset, kListMinimum)) {
        // Only the first five bytes of the list are known to be present here, and the name can
        // push the loop length past them, hence the check that follows. Example: at offset 0 with
        // a 4-byte name, the loop length is at 9 and the items start at 10; with a loop length of
        // 8 there are two items and the next list starts at 18.
        const size_t loopLengthAt = offset + 2 + body.u8(offset + 1) + kCountryBytes;
        if (!body.covers(loopLengthAt, 1)) {
            break;
        }
        const size_t loopLength = body.u8(loopLengthAt);
        if (!body.covers(loopLengthAt + 1, loopLength)) {
            // The numbers of the lists already walked are still returned.
            break;
        }
        forEachItem(body.sub(loopLengthAt + 1, loopLength), kChannelNumberBytes,
                    [&](ByteSpan item) { numbers.items.push_back(channelNumberOf(item)); });
        offset = loopLengthAt + 1 + loopLength;
    }
    return numbers;
}

} // namespace

std::optional<ByteSpan> SectionWithoutCrc(const uint8_t *section, size_t length, size_t minimum) {
    // The head must be present before SectionSize reads the length field from it.
    if (section == nullptr || length < minimum || length < mpegts::kSectionHeadBytes) {
        return std::nullopt;
    }
    const size_t total = mpegts::SectionSize(section);
    // The section's own length is held to the minimum too, because a long buffer can carry a short
    // section. The last test keeps the subtraction below from wrapping around when the minimum is
    // smaller than a CRC. Bytes after the section are ignored: a 64-byte buffer holding a 20-byte
    // section gives a span of 16.
    if (total < minimum || length < total || total < mpegts::kCrcBytes) {
        return std::nullopt;
    }
    return ByteSpan{section, total - mpegts::kCrcBytes};
}

// Both delivery descriptors become a DeliverySystem and both channel number forms a
// ChannelNumbers, so a consumer tells them apart by the entries' tunerType and by byNetworkToo.
SiDescriptors DecodeSiDescriptors(ByteSpan loop) {
    SiDescriptors descriptors;
    mpegts::forEachDescriptor(loop, [&](uint8_t tag, ByteSpan body) {
        switch (tag) {
        case mpegts::kServiceListDescriptor:
            descriptors.emplace_back(DecodeServiceListDesc(body));
            break;
        case mpegts::kServiceDescriptor:
            if (auto description = DecodeServiceDesc(body)) {
                descriptors.emplace_back(std::move(*description));
            }
            break;
        case mpegts::kTerrestrialDeliveryDescriptor:
            descriptors.emplace_back(DecodeTDeliverySysDesc(body));
            break;
        case mpegts::kExtensionDescriptor:
            if (auto delivery = DecodeExtensionDesc(body)) {
                descriptors.emplace_back(std::move(*delivery));
            }
            break;
        case mpegts::kLogicalChannelDescriptor:
            descriptors.emplace_back(DecodeLcnDesc(body));
            break;
        case mpegts::kLogicalChannelV2Descriptor:
            descriptors.emplace_back(DecodeLcnV2Desc(body));
            break;
        default: // the component descriptor and every other tag say nothing here
            break;
        }
    });
    return descriptors;
}

std::optional<Pat> DecodePat(const uint8_t *section, size_t length) {
    constexpr size_t kProgramBytes = 4;
    const std::optional<ByteSpan> bytes = SectionWithoutCrc(section, length, kPatMinimumBytes);
    if (!bytes) {
        return std::nullopt;
    }
    // Reads from the raw pointer, which is within bounds because the minimum checked above
    // includes the long header.
    const mpegts::SectionHeader header = mpegts::ReadSectionHeader(section);
    Pat pat;
    pat.tsId = header.extension;
    pat.version = header.version;
    // The span already ends before the CRC. This matters because the CRC is as long as one program
    // entry and would otherwise be read as a further program. Example: 00 01 E1 00 is program 1 on
    // PID 0x0100, the top three bits being dropped.
    forEachItem(bytes->from(mpegts::kLongHeaderBytes), kProgramBytes, [&](ByteSpan program) {
        pat.programs.push_back(PatProgram{program.u16(0), program.pid13(2)});
    });
    return pat;
}

std::optional<Sdt> DecodeSdt(const uint8_t *section, size_t length) {
    constexpr size_t kOrgNetIdAt = 8;
    constexpr size_t kServicesAt = 11;
    constexpr size_t kEntryHeaderBytes = 5;
    constexpr size_t kLoopLengthAt = 3;
    const std::optional<ByteSpan> bytes = SectionWithoutCrc(section, length, kSdtMinimumBytes);
    if (!bytes) {
        return std::nullopt;
    }
    const mpegts::SectionHeader header = mpegts::ReadSectionHeader(section);
    Sdt sdt;
    sdt.tsId = header.extension;
    sdt.version = header.version;
    sdt.orgNetId = bytes->u16(kOrgNetIdAt);
    // Byte 3 of an entry is shared: its upper half goes to runStatus and its lower half begins the
    // 12-bit descriptor length. Example: 0x80 gives runStatus 8, which is running_status 4 with
    // free_CA_mode 0.
    forEachLoopEntry(bytes->from(kServicesAt), kEntryHeaderBytes, kLoopLengthAt,
                     [&](ByteSpan entry, ByteSpan descriptors) {
                         sdt.services.push_back(SdtService{entry.u16(0), entry.u8(2),
                                                           static_cast<uint8_t>(entry.u8(3) >> 4),
                                                           DecodeSiDescriptors(descriptors)});
                     });
    return sdt;
}

std::optional<Nit> DecodeNit(const uint8_t *section, size_t length) {
    constexpr size_t kNetworkLoopLengthAt = 8;
    constexpr size_t kNetworkLoopAt = 10;
    constexpr size_t kStreamHeaderBytes = 6;
    constexpr size_t kStreamLoopLengthAt = 4;
    const std::optional<ByteSpan> bytes = SectionWithoutCrc(section, length, kNitMinimumBytes);
    if (!bytes) {
        return std::nullopt;
    }
    const mpegts::SectionHeader header = mpegts::ReadSectionHeader(section);
    Nit nit;
    nit.tableId = header.tableId;
    nit.networkId = header.extension;
    nit.version = header.version;
    const size_t networkLength = bytes->length12(kNetworkLoopLengthAt);
    const ByteSpan network = bytes->from(kNetworkLoopAt);
    nit.network = DecodeSiDescriptors(network.sub(0, std::min(networkLength, network.size)));
    // Uses the announced length, not the cut one. An overlong network loop thus puts this offset
    // past the section, and the record is returned with its network descriptors but no streams.
    // Example: with 20 bytes of network descriptors the stream length is at 30 and the streams
    // start at 32.
    const size_t streamLengthAt = kNetworkLoopAt + networkLength;
    if (!bytes->covers(streamLengthAt, 2)) {
        return nit;
    }
    const size_t streamLength = bytes->length12(streamLengthAt);
    if (!bytes->covers(streamLengthAt + 2, streamLength)) {
        return nit;
    }
    forEachLoopEntry(bytes->sub(streamLengthAt + 2, streamLength), kStreamHeaderBytes,
                     kStreamLoopLengthAt, [&](ByteSpan stream, ByteSpan descriptors) {
                         nit.streams.push_back(NitStream{stream.u16(0), stream.u16(2),
                                                         DecodeSiDescriptors(descriptors)});
                     });
    return nit;
}

// Has no failure result: a PMT without descriptors or streams gives an empty record. Names in the
// result view the same bytes as the descriptor spans of pmt, so those bytes must stay in place
// while it is used.
PmtService DecodePmtService(const mpegts::Pmt &pmt) {
    PmtService service;
    service.program = DecodeSiDescriptors(pmt.programDescriptors);
    for (const mpegts::PmtStream &stream : pmt.streams) {
        // The next stream's start depends on this one's length, so nothing after it can be
        // located.
        if (!stream.whole) {
            break;
        }
        service.streams.push_back(
            PmtStreamUse{stream.streamType, DecodeSiDescriptors(stream.descriptors)});
    }
    return service;
}

std::optional<Tdt> DecodeTdt(const uint8_t *section, size_t length) {
    constexpr size_t kUtcTimeAt = 3;
    // SectionWithoutCrc does not fit here, as a TDT carries no CRC. The minimum of 8 is exactly
    // the 3 header bytes plus the 5 time bytes, so the copy stays inside the buffer.
    if (section == nullptr || length < kTdtMinimumBytes) {
        return std::nullopt;
    }
    Tdt tdt;
    std::memcpy(tdt.utcTime, section + kUtcTimeAt, kUtcTimeBytes);
    return tdt;
}

std::optional<Tot> DecodeTot(const uint8_t *section, size_t length) {
    constexpr size_t kUtcTimeAt = 3;
    constexpr size_t kLoopLengthAt = 8;
    constexpr size_t kLoopAt = 10;
    constexpr size_t kEntryBytes = 13;
    if (section == nullptr || length < kTotMinimumBytes) {
        return std::nullopt;
    }
    Tot tot;
    std::memcpy(tot.utcTime, section + kUtcTimeAt, kUtcTimeBytes);
    const ByteSpan bytes{section, length};
    const size_t total = std::min<size_t>(length, mpegts::SectionSize(section));
    // The CRC is taken off only when the section has room for it after the fixed part, that is
    // from 14 bytes up. With 12 bytes, end stays 12 and the loop gets the last two.
    const size_t end = total >= kLoopAt + mpegts::kCrcBytes ? total - mpegts::kCrcBytes : total;
    const ByteSpan available = ByteSpan{section, end}.from(kLoopAt);
    // The loop length is read through the uncut span, which holds at least 10 bytes, and then
    // limited to what is available. Example: one descriptor with a single entry takes 2 + 13
    // bytes, so a 29-byte section has end 25 and exactly 15 bytes of loop.
    const ByteSpan loop =
        available.sub(0, std::min<size_t>(bytes.length12(kLoopLengthAt), available.size));
    mpegts::forEachDescriptor(loop, [&](uint8_t tag, ByteSpan body) {
        if (tag != mpegts::kLocalTimeOffsetDescriptor) {
            return;
        }
        // One descriptor can hold several entries, which are added in broadcast order, across
        // descriptors too.
        forEachItem(body, kEntryBytes, [&](ByteSpan entry) {
            LocalTimeOffset offset;
            // Three letters without a terminating zero, so the field cannot be used as a C string.
            std::memcpy(offset.country, entry.data, sizeof(offset.country));
            // Only bit 0 is the polarity; the country region id in the upper bits is dropped, so
            // entries for different regions of one country differ only in their offsets and times.
            offset.polarity = entry.u8(3) & 0x01;
            std::memcpy(offset.offset, entry.data + 4, sizeof(offset.offset));
            std::memcpy(offset.timeOfChange, entry.data + 6, sizeof(offset.timeOfChange));
            std::memcpy(offset.nextOffset, entry.data + 11, sizeof(offset.nextOffset));
            tot.offsets.push_back(offset);
        });
    });
    return tot;
}

} // namespace tavello::psisi
