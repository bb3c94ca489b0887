/*
 * Turns one section into a Pmt. After the length checks it reads the fixed fields, then works
 * through the rest with a span: first the program descriptors, then one stream entry after
 * another.
 */
#include "mpegts/pmt.h"

#include "mpegts/section.h"

namespace tavello::mpegts {
namespace {

constexpr size_t kPcrPidAt = 8;
constexpr size_t kProgramInfoLengthAt = 10;
// Counted from the start of a stream entry, while the two offsets above count from the start of
// the section.
constexpr size_t kEsInfoLengthAt = 3;

} // namespace

std::optional<Pmt> DecodePmt(const uint8_t *section, size_t length) {
    if (section == nullptr || length < kSectionHeadBytes) {
        return std::nullopt;
    }
    const size_t total = SectionSize(section);
    if (length < total || total < kPmtMinimumBytes) {
        return std::nullopt;
    }
    const SectionHeader header = ReadSectionHeader(section);
    // Ends before the CRC, so the stream loop cannot take checksum bytes for another entry.
    const ByteSpan bytes{section, total - kCrcBytes};
    Pmt pmt;
    pmt.programNumber = header.extension;
    pmt.version = header.version;
    pmt.currentNext = header.currentNext;
    pmt.pcrPid = bytes.pid13(kPcrPidAt);
    ByteSpan rest = bytes.from(kPmtFixedBytes);
    const size_t programInfoLength = bytes.length12(kProgramInfoLengthAt);
    pmt.programInfoWhole = rest.has(programInfoLength);
    pmt.programDescriptors = rest.take(programInfoLength);
    while (rest.has(kPmtStreamHeadBytes)) {
        PmtStream stream{};
        stream.streamType = rest.u8(0);
        stream.pid = rest.pid13(1);
        const size_t esInfoLength = rest.length12(kEsInfoLengthAt);
        // Must come before the take below, which moves rest on to the next entry.
        stream.whole = rest.has(kPmtStreamHeadBytes + esInfoLength);
        stream.entry = rest.take(kPmtStreamHeadBytes + esInfoLength);
        stream.descriptors = stream.entry.from(kPmtStreamHeadBytes);
        pmt.streams.push_back(stream);
    }
    return pmt;
}

} // namespace tavello::mpegts
