/*
 * Finds page numbers in PES packets that are already cut. For DVB subtitles it walks the segments
 * of every packet and picks a composition page and a second page; for teletext it walks the data
 * units and stops at the first usable page header. Both walks start from PayloadStart and move on
 * by the lengths in the data, so each step is checked against the packet size before it is read.
 */
#include "capture_pages.h"

#include "mpegts/pes.h"
#include "runtime/sm_bytes.h"
#include "teletext_unit.h"

#include <algorithm>
#include <optional>

namespace tavello::fuzz {
namespace {

namespace pes = tavello::mpegts::pes;
namespace ttx = tavello::caption::teletext;

constexpr uint8_t kSegmentSync = 0x0F;
constexpr uint8_t kPageComposition = 0x10;
constexpr size_t kSegmentHeader = 6;
constexpr size_t kSubtitleDataStart = 2; // data identifier, stream id
constexpr size_t kUnitHeader = 2;        // data unit id, length
constexpr uint8_t kDecimalDigits = 10;
// Enough page ids to find the ancillary page beside the composition page.
constexpr size_t kPagesKept = 4;

// Offset of the PES payload; the packet size when the header is cut.
size_t PayloadStart(const Packet &packet) {
    if (packet.size() < pes::kOptionalHeader) {
        return packet.size();
    }
    size_t start = pes::kOptionalHeader + pes::HeaderDataLength(packet.data());
    return start < packet.size() ? start : packet.size();
}

// Calls visit(type, pageId) for each whole segment header of the packet.
template <typename Visit> void ForEachSegment(const Packet &packet, Visit visit) {
    // With a cut header this lands beyond the packet, so the loop does not run.
    size_t at = PayloadStart(packet) + kSubtitleDataStart;
    while (at + kSegmentHeader <= packet.size() && packet[at] == kSegmentSync) {
        visit(packet[at + 1], SM_ReadU16BE(&packet[at + 2]));
        // The length field excludes the header: a length of 10 moves on 16 bytes. A length that
        // overshoots the packet ends the walk at the loop's size test.
        at += kSegmentHeader + SM_ReadU16BE(&packet[at + 4]);
    }
}

std::optional<uint16_t> PageOfHeader(const uint8_t *unit) {
    ttx::UnitAddress address{};
    ttx::PageHeader header{};
    // The tests run left to right, so the header is decoded only for a unit that holds a row and
    // is addressed as the header row. Digits above 9 are refused; magazine 8, tens 8 and units 8
    // give 888.
    if (!ttx::HoldsRow(unit) || !ttx::DecodeAddress(unit, &address) ||
        address.packet != ttx::kHeaderRow || !ttx::DecodeHeader(unit, &header) ||
        header.tens >= kDecimalDigits || header.units >= kDecimalDigits) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(address.magazine * 100 + header.tens * 10 + header.units);
}

std::optional<uint16_t> FirstPageIn(const Packet &packet) {
    // The data identifier byte comes before the first unit.
    size_t at = PayloadStart(packet) + 1;
    while (at + ttx::kUnitSize <= packet.size()) {
        if (std::optional<uint16_t> page = PageOfHeader(&packet[at])) {
            return page;
        }
        // Even a length of 0 moves on by the two header bytes, so the walk always ends.
        at += kUnitHeader + packet[at + 1];
    }
    return std::nullopt;
}

} // namespace

SubtitlePages SubtitlePagesOf(const std::vector<Packet> &packets) {
    std::optional<uint16_t> composition;
    std::vector<uint16_t> seen;
    for (const Packet &packet : packets) {
        ForEachSegment(packet, [&](uint8_t type, uint16_t pageId) {
            if (!composition && type == kPageComposition) {
                composition = pageId;
            }
            // Ids are collected from every segment type, since the other page may come before the
            // first page composition. Segments on pages 3, 2, 3 with the composition on 2 leave 3,
            // 2 here and give composition 2, ancillary 3.
            if (seen.size() < kPagesKept &&
                std::find(seen.begin(), seen.end(), pageId) == seen.end()) {
                seen.push_back(pageId);
            }
        });
    }
    uint16_t page = composition.value_or(1);
    auto other = std::find_if(seen.begin(), seen.end(), [&](uint16_t id) { return id != page; });
    return SubtitlePages{page, other != seen.end() ? *other : page};
}

uint16_t FirstTeletextPage(const std::vector<Packet> &packets, size_t first, size_t last) {
    for (size_t i = first; i < last && i < packets.size(); ++i) {
        if (std::optional<uint16_t> page = FirstPageIn(packets[i])) {
            return *page;
        }
    }
    return 0;
}

} // namespace tavello::fuzz
