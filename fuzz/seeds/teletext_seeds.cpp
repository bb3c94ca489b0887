// Teletext PES packets: page headers, rows 1-25 with attributes, links,
// national option bits, erase and update, several magazines per packet, the
// subtitle page of the target, and a few damaged units and packets.
#include "seeds.h"

#include "streamkit/teletext_builder.h"

namespace tavello::fuzz::seeds {
namespace {

namespace ttx = tavello::streamkit::teletext;
using tavello::streamkit::Bytes;
using Units = std::vector<Bytes>;

// Two seconds on the 90 kHz PTS clock. Pages() adds 3600 per packet, which is 40 ms, and
// Subtitles() adds 90000, a full second.
constexpr uint64_t kPts = 180000;
// One byte each for the first four and two for the address. With 40 data bytes a whole unit is 46
// bytes long, and the Damaged() calls below use offsets counted from the same start.
constexpr size_t kDataOffset = 6; // unit id, length, line, framing code, address
constexpr uint8_t kSubtitleUnit = 0x03;
// The subtitle page the target opens: magazine 1, page 00.
constexpr uint8_t kSubtitleMagazine = 1;
constexpr uint8_t kSubtitlePage = 0x00;

// The page is the decimal number to show, such as 100 or 888, unlike the header functions, which
// take a magazine and two hexadecimal digits such as 0x88.
Seed Make(const std::string &name, TeletextMode mode, uint16_t page,
          const std::vector<Bytes> &packets) {
    Input input = TeletextInput(mode, page);
    for (const Bytes &packet : packets) {
        AppendPacket(input, packet);
    }
    return Seed{name, input};
}

// Each inner list becomes one PES packet, so the grouping decides what arrives together. A page is
// complete only when another header of its magazine follows, which is why most seeds end with a
// header for a different page.
Seed Pages(const std::string &name, uint16_t page, const std::vector<Units> &packets) {
    std::vector<Bytes> pes;
    uint64_t pts = kPts;
    for (const Units &units : packets) {
        pes.push_back(ttx::TeletextPes(units, pts));
        pts += 3600;
    }
    return Make(name, TeletextMode::kPages, page, pes);
}

Bytes Header(uint8_t magazine, uint8_t page, const std::string &text = " Tavello 100 Mon 01 Jan") {
    ttx::HeaderFields fields = ttx::HeaderOf(magazine, page);
    fields.text = text;
    return ttx::HeaderUnit(fields);
}

// Row 1 reads "Row 1 see 131 not 07 cyan 9999" and row 23 has 813 and 0161. The link number stays
// at three digits up to row 29, where it is 999. The last literal is split because the c of "cyan"
// would otherwise be taken as part of the \x06 escape. A last of 255 would never end the loop.
Units RowsOf(uint8_t magazine, uint8_t first, uint8_t last) {
    Units rows;
    for (uint8_t row = first; row <= last; ++row) {
        // Three-digit numbers in the text become links; others do not.
        rows.push_back(ttx::RowUnit(magazine, row,
                                    "\x03Row " + std::to_string(row) + "\x07 see " +
                                        std::to_string(100 + row * 31) + " not 0" +
                                        std::to_string(row * 7) +
                                        " \x06"
                                        "cyan 9999"));
    }
    return rows;
}

// Takes the first list by value, so the caller's units stay as they were.
Units With(Units units, const Units &more) {
    units.insert(units.end(), more.begin(), more.end());
    return units;
}

// A packet whose 40 data bytes are Hamming 8/4 values, as the link and
// enhancement packets 26-31 carry them.
Bytes CodedRow(uint8_t magazine, uint8_t packet, const std::vector<uint8_t> &values) {
    // The unit starts as an empty text row, which supplies the address; the values then replace
    // data bytes from the first on. Positions without a value keep what RowUnit() wrote, and
    // values beyond the end of the unit are dropped.
    Bytes unit = ttx::RowUnit(magazine, packet, "");
    for (size_t i = 0; i < values.size() && kDataOffset + i < unit.size(); ++i) {
        unit[kDataOffset + i] = ttx::HammingByte(values[i]);
    }
    return unit;
}

// Links to pages 101, 102, 1A3, 1FF and two of magazine 2.
Bytes LinkRow(uint8_t magazine) {
    // One leading value, six links of six values and one closing value make 38, so the last two
    // data bytes are left alone. The page digits go low nibble first: 0xA3 is sent as 3, then 0xA.
    std::vector<uint8_t> values = {0};
    for (uint8_t page : {0x01, 0x02, 0xA3, 0xFF, 0x10, 0x20}) {
        values.insert(values.end(), {static_cast<uint8_t>(page & 0x0F),
                                     static_cast<uint8_t>(page >> 4), 0x0F, 0x07, 0x0F, 0x03});
    }
    values.push_back(0x0F);
    return CodedRow(magazine, 27, values);
}

// Works on a copy, so one good unit can yield several damaged ones. The offset is not checked and
// must lie inside the unit.
Bytes Damaged(Bytes unit, size_t at, uint8_t value) {
    unit[at] = value;
    return unit;
}

std::vector<Seed> PageSeeds() {
    // Runs through mosaic colours (0x11 to 0x14), contiguous and separated mosaics (0x19, 0x1A)
    // and hold and release (0x1E, 0x1F) before double height, background, flash and conceal. The
    // seed adds a row 2 because double height in row 1 reaches into it.
    const std::string mosaics = "\x11\x7F\x3F\x19\x12\x60\x1A\x13\x35\x1E\x14\x2A\x1F\x0D"
                                "Tall\x0C\x1D\x07on blue\x1C\x08"
                                "flash\x09\x18hidden";
    Units page = With({Header(1, 0x00)}, RowsOf(1, 1, 23));
    // In the last seed, headers with page 0xFF close the pages instead of a real next page; they
    // are time fillers and carry no page of their own.
    return {
        Pages("header_only", 100, {{Header(1, 0x00)}, {Header(1, 0x01)}}),
        Pages("rows_1_to_23", 100, {page, {Header(1, 0x01)}}),
        Pages("rows_24_25_and_links", 100,
              {{Header(1, 0x00),
                ttx::RowUnit(1, 1,
                             "\x01"
                             "Index 101 News 202\x02Sport 303 4567 090 999"),
                LinkRow(1),
                ttx::RowUnit(1, 24,
                             "\x01Red\x02Green\x03Yellow\x06"
                             "Cyan"),
                ttx::RowUnit(1, 25, "row 25"), CodedRow(1, 26, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                CodedRow(1, 28, {0, 0, 1, 1}), CodedRow(1, 30, {0, 1, 0, 0, 1})},
               {Header(1, 0x01)}}),
        Pages("mosaics_and_double_height", 100,
              {{Header(1, 0x00), ttx::RowUnit(1, 1, mosaics), ttx::RowUnit(1, 2, "under"),
                ttx::RowUnit(1, 23,
                             "\x0D"
                             "last row tall")},
               {Header(1, 0x01)}}),
        Pages("header_clock", 100,
              {{Header(1, 0x00, " Tavello 100 Mon 01 Jan 12:34:56")},
               {Header(1, 0x01, " Tavello 101 Mon 01 Jan 12:34:57")}}),
        Pages("magazine_8", 888,
              {{Header(8, 0x88), ttx::RowUnit(8, 1, "page 888")}, {Header(8, 0x89)}}),
        Pages("hex_pages_and_time_filling", 100,
              {{Header(1, 0x1A), ttx::RowUnit(1, 1, "hex page"), Header(1, 0xFF), Header(1, 0x00),
                ttx::RowUnit(1, 1, "after filler"), Header(1, 0xFF)}}),
    };
}

std::vector<Seed> ControlSeeds() {
    Units national;
    // Options 0 to 7 go to pages 101 to 108, so page 105, the one shown, has option 4. The row
    // holds the 13 characters whose shapes depend on the national option. Each header also closes
    // the page before it, and the one for page 110 closes the last.
    for (uint8_t option = 0; option < 8; ++option) {
        ttx::HeaderFields fields = ttx::HeaderOf(1, static_cast<uint8_t>(0x01 + option));
        fields.national = option;
        national.push_back(ttx::HeaderUnit(fields));
        national.push_back(ttx::RowUnit(1, 1, "#$@[\\]^_`{|}~"));
    }
    // Both seeds send page 100 twice, the second time with a single row. With the erase bit the
    // rows of the first pass must go; with only the update bit the rows not sent again remain.
    ttx::HeaderFields erase = ttx::HeaderOf(1, 0x00);
    erase.erase = true;
    ttx::HeaderFields update = ttx::HeaderOf(1, 0x00);
    update.update = true;
    return {
        Pages("national_options", 105, {national, {Header(1, 0x10)}}),
        Pages("erase_c4", 100,
              {With({Header(1, 0x00)}, RowsOf(1, 1, 6)),
               {ttx::HeaderUnit(erase), ttx::RowUnit(1, 3, "only row 3")},
               {Header(1, 0x01)}}),
        Pages("update_c8", 100,
              {With({Header(1, 0x00)}, RowsOf(1, 1, 3)),
               {ttx::HeaderUnit(update), ttx::RowUnit(1, 2, "changed")},
               {Header(1, 0x01)}}),
    };
}

std::vector<Seed> UnitSeeds() {
    Bytes row = ttx::RowUnit(1, 1, "row one");
    // Offset 0 is the unit id, so a complete row is marked as stuffing and has to be skipped.
    Bytes stuffing = Damaged(row, 0, 0xFF);
    // Offset 1 is the unit length: 0x2A claims 42 bytes where 44 follow in a whole unit. The bytes
    // themselves are all still there, so the next unit does not start where this length says.
    Bytes shortUnit = Damaged(row, 1, 0x2A);
    // 0x00 is one bit away from a Hamming 8/4 codeword, the one for 1, so a decoder that corrects
    // single errors still gets an address from it.
    Bytes badAddress = Damaged(Header(1, 0x00), 4, 0x00);
    Bytes badParity = ttx::RowUnit(1, 2, "parity");
    // Flipping one bit in each byte breaks the odd parity of exactly the six letters of "parity";
    // the rest of the row stays valid.
    for (size_t i = kDataOffset; i < kDataOffset + 6; ++i) {
        badParity[i] ^= 0x01;
    }
    Bytes whole = ttx::TeletextPes({Header(1, 0x00), row, ttx::RowUnit(1, 2, "two")}, kPts);
    // Takes off less than one 46-byte unit, and the packet length in the header still counts the
    // missing bytes.
    Bytes cut(whole.begin(), whole.end() - 30);
    return {
        Pages("several_magazines_per_packet", 200,
              {{Header(1, 0x00), Header(2, 0x00), ttx::RowUnit(1, 1, "mag 1"),
                ttx::RowUnit(2, 1, "mag 2"), Header(3, 0x00), ttx::RowUnit(2, 2, "mag 2 again"),
                ttx::RowUnit(3, 1, "mag 3")},
               {Header(1, 0x01), Header(2, 0x01), Header(3, 0x01)}}),
        Pages("page_across_packets", 100,
              {{Header(1, 0x00)}, RowsOf(1, 1, 4), RowsOf(1, 5, 8), {Header(1, 0x01)}}),
        Pages("stuffing_and_short_units", 100,
              {{Header(1, 0x00), stuffing, shortUnit, row}, {Header(1, 0x01)}}),
        Pages("bad_hamming_and_parity", 100,
              {{badAddress, Header(1, 0x00), badParity, Damaged(row, 5, 0x00)}, {Header(1, 0x01)}}),
        Make("other_identifier_and_header_length", TeletextMode::kPages, 100,
             {ttx::TeletextPes(ttx::Payload({Header(1, 0x00), row}, 0x99), kPts),
              ttx::TeletextPes(ttx::Payload({Header(1, 0x00), row}, 0x1F), kPts, 0x10),
              ttx::TeletextPes(ttx::Payload({Header(1, 0x01)}), std::nullopt)}),
        Make("truncated_packet", TeletextMode::kPages, 100,
             {cut, ttx::TeletextPes({Header(1, 0x01)}, kPts)}),
    };
}

// Differs from Header() in the unit id, which marks the data as subtitles. An erase header without
// rows after it clears what the previous packet showed.
Bytes SubtitleHeader(bool erase = false, uint8_t national = 0, uint8_t page = kSubtitlePage) {
    ttx::HeaderFields fields = ttx::HeaderOf(kSubtitleMagazine, page);
    fields.erase = erase;
    fields.national = national;
    fields.unitId = kSubtitleUnit;
    return ttx::HeaderUnit(fields);
}

Bytes SubtitleRow(uint8_t row, const std::string &codes) {
    return ttx::RowUnit(kSubtitleMagazine, row, codes, kSubtitleUnit);
}

// The target opens magazine 1, page 00 in this mode whatever the input says, so the page number is
// fixed at 100 to agree with it.
Seed Subtitles(const std::string &name, const std::vector<Units> &packets) {
    std::vector<Bytes> pes;
    uint64_t pts = kPts;
    for (const Units &units : packets) {
        pes.push_back(ttx::TeletextPes(units, pts));
        pts += 90000;
    }
    return Make(name, TeletextMode::kSubtitles, 100, pes);
}

// Text shows only between the start box codes 0x0B and the end box codes 0x0A, and one row here
// has two such runs. The last seed first sends another page in subtitle units and the right page
// in ordinary units; only its second packet has both the page and the unit id that the target
// wants.
std::vector<Seed> SubtitlePageSeeds() {
    return {
        Subtitles("subtitle_rows", {{SubtitleHeader(), SubtitleRow(20, "  \x0B\x0BHello\x0A\x0A"),
                                     SubtitleRow(22, "\x0D\x0B\x0BTwo runs\x0A\x0A  \x0B\x0B"
                                                     "after\x0A")},
                                    {SubtitleHeader(true)}}),
        Subtitles("subtitle_erase_and_national",
                  {{SubtitleHeader(), SubtitleRow(21, "\x0B\x0B"
                                                      "first\x0A\x0A")},
                   {SubtitleHeader(true, 7), SubtitleRow(23, "\x0B\x0B#$@[]{}\x0A\x0A")},
                   {SubtitleHeader(true, 4), SubtitleRow(22, "\x0B\x0B[\\]^_`\x0A")}}),
        Subtitles("subtitle_colours",
                  {{SubtitleHeader(), SubtitleRow(1, "\x0B\x0B\x01red\x02green\x0A\x0A"),
                    SubtitleRow(12, "\x06\x0B\x0B"
                                    "cyan\x07white\x1D\x04"
                                    "blue bg\x0A"),
                    SubtitleRow(23, "\x0B\x0B\x0D"
                                    "tall\x0A\x0A")},
                   {SubtitleHeader(true)}}),
        Subtitles("subtitle_other_pages_and_units",
                  {{SubtitleHeader(false, 0, 0x01), SubtitleRow(20, "\x0B\x0Bnot ours\x0A"),
                    Header(kSubtitleMagazine, kSubtitlePage),
                    ttx::RowUnit(kSubtitleMagazine, 20,
                                 "\x0B\x0B"
                                 "as page data\x0A")},
                   {SubtitleHeader(), SubtitleRow(20, "\x0B\x0Bours\x0A\x0A")}}),
    };
}

} // namespace

std::vector<Seed> TeletextSeeds() {
    return Joined({PageSeeds(), ControlSeeds(), UnitSeeds(), SubtitlePageSeeds()});
}

} // namespace tavello::fuzz::seeds
