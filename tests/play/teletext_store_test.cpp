// The teletext intake and page store: which packets and units are taken,
// which pages their rows land in, and the single page buffer that stands in
// for a store that could not be allocated.
#include "teletext_fixture.h"
#include "teletext_pages.h"
#include "teletext_store.h"
#include "teletext_unit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavello::test::teletext {
namespace {

namespace module = tavello::caption::teletext;

// The read result and the units that go with it. Units lie packed in row order without gaps: with
// rows 0 and 2 stored, row 2 is in the second slot, not the third.
struct StoredPage {
    module::PageRead read;
    Bytes rows;
};

StoredPage Stored(uint32_t page) {
    // The buffer has its full size before the read, because ReadPage gets only a bare pointer to
    // it. The decimal page number is split for the call: 125 becomes magazine 1, page 25.
    StoredPage stored{{}, Bytes(module::kReadSlots * module::kUnitSize)};
    stored.read = module::ReadPage(stored.rows.data(), page / 100, page % 100);
    return stored;
}

uint32_t Rows(std::initializer_list<uint32_t> rows) {
    uint32_t mask = 0;
    for (uint32_t row : rows) {
        // One bit per row number, so {0, 5} gives 0x21. A row listed twice changes nothing; a
        // number has to stay below 32, the width of the mask.
        mask |= 1u << row;
    }
    return mask;
}

std::string RowText(uint32_t page, uint32_t row) {
    return "page " + std::to_string(page) + " row " + std::to_string(row);
}

// A header of the page (magazine and BCD page) and rows with their numbers.
std::vector<Bytes> PageUnits(uint8_t magazine, uint8_t page, std::initializer_list<uint8_t> rows) {
    std::vector<Bytes> units{HeaderUnit(HeaderOf(magazine, page))};
    // Magazine 0 counts as 800, and the page byte is read as two BCD digits: magazine 1 with 0x25
    // gives 100 + 20 + 5 = 125. The number goes only into the row texts.
    uint32_t number = (magazine == 0 ? 800u : magazine * 100u) + (page >> 4) * 10u + (page & 0x0F);
    for (uint8_t row : rows) {
        units.push_back(RowUnit(magazine, row, RowText(number, row)));
    }
    return units;
}

using TeletextStore = TeletextTest;

TEST_F(TeletextStore, HammingCorrectsOneBitAndRefusesTwo) {
    for (uint8_t value = 0; value < 16; ++value) {
        uint8_t byte = HammingByte(value);
        EXPECT_EQ(value, module::Hamming84(byte));
        for (int bit = 0; bit < 8; ++bit) {
            uint8_t oneWrong = static_cast<uint8_t>(byte ^ 1 << bit);
            EXPECT_EQ(value, module::Hamming84(oneWrong)) << int{value} << " bit " << bit;
            // The second error sits in the next bit, wrapping from bit 7 to bit 0, so eight
            // neighbouring pairs are tried for each value.
            uint8_t twoWrong = static_cast<uint8_t>(oneWrong ^ 1 << (bit + 1) % 8);
            EXPECT_EQ(module::kHammingError, module::Hamming84(twoWrong)) << int{value};
        }
    }
}

TEST_F(TeletextStore, MalformedPacketsAreRefused) {
    Bytes good = TeletextPes(PageUnits(1, 0x00, {1}), 900);
    // Works on a copy, so each case differs from the good packet in one byte and a refusal can be
    // put down to that byte.
    auto with = [&](size_t at, uint8_t value) {
        Bytes changed = good;
        changed[at] = value;
        return changed;
    };
    struct Case {
        const char *what;
        Bytes packet;
        // Passed apart from the packet, so that a complete packet can be announced as one byte
        // shorter than it is.
        size_t length;
    };
    const Case cases[] = {
        {"45 bytes", Bytes(good.begin(), good.begin() + 45), 45},
        {"no start code", with(2, 0x02), good.size()},
        {"not private stream 1", with(3, 0xC0), good.size()},
        {"shorter than PES_packet_length", good, good.size() - 1},
        {"header data length 0x20", TeletextPes(Payload(PageUnits(1, 0x00, {1})), 900, 0x20),
         good.size() - 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(-1, module_teletextGetPes(c.packet.data(), static_cast<uint32_t>(c.length)))
            << c.what;
        // The direct decoding has to refuse the same packets as the intake call above.
        EXPECT_EQ(-1, module::DecodePesNow(c.packet.data(), static_cast<uint32_t>(c.length)))
            << c.what;
    }
    // A length of 100 is not too short in itself, so it is the null pointer that is refused here.
    EXPECT_EQ(-1, module_teletextGetPes(nullptr, 100));
    // The unchanged packet is accepted, which shows that the refusals above come from the changes
    // made to it.
    EXPECT_EQ(0, module_teletextGetPes(good.data(), static_cast<uint32_t>(good.size())));
}

// Units are taken however many a payload holds, in order: the rows of a
// page follow its header.
TEST_F(TeletextStore, EveryUnitOfAPayloadIsTakenInOrder) {
    OpenPages();
    // 31, 32 and 33 lie around a power of two, where a fixed limit on units would show; 40 fills
    // both pages with twenty units each.
    for (uint32_t count : {1u, 31u, 32u, 33u, 40u}) {
        // The counts grow, so rows left from a smaller count would hide units lost in a larger
        // one.
        module_teletextClear();
        std::vector<Bytes> units;
        for (uint32_t i = 0; i < count; ++i) {
            // Every twentieth unit is a header: units 0 to 19 make page 110 and units 20 to 39
            // page 111.
            uint8_t page = static_cast<uint8_t>(0x10 + i / 20);
            units.push_back(i % 20 == 0 ? HeaderUnit(HeaderOf(1, page))
                                        : RowUnit(1, static_cast<uint8_t>(i % 20),
                                                  RowText(110 + i / 20, i % 20)));
        }
        Feed(units);
        uint32_t stored = 0;
        for (uint32_t page : {110u, 111u}) {
            StoredPage read = Stored(page);
            stored += static_cast<uint32_t>(__builtin_popcount(read.read.mask));
            uint32_t rows = static_cast<uint32_t>(__builtin_popcount(read.read.mask));
            // Starts after the header and relies on the packed slots: slot 5 of page 111 is
            // compared with unit 1 * 20 + 5 = 25. Missing rows only shorten this loop; the sum
            // after it finds them.
            for (uint32_t at = 1; at < rows; ++at) {
                const uint8_t *unit = read.rows.data() + at * module::kUnitSize;
                EXPECT_EQ(Bytes(units[(page - 110) * 20 + at]),
                          Bytes(unit, unit + module::kUnitSize))
                    << count << " units, page " << page << " row " << at;
            }
        }
        EXPECT_EQ(count, stored) << count << " units";
    }
}

TEST_F(TeletextStore, WrongPayloadsAndUnitsAreDropped) {
    OpenPages();
    // 0x0F and 0x20 are the neighbours of the EBU data range 0x10 to 0x1F, and 0x99 lies far
    // outside it.
    for (uint8_t identifier : {uint8_t{0x0F}, uint8_t{0x20}, uint8_t{0x99}}) {
        Bytes pes = TeletextPes(Payload(PageUnits(1, 0x20, {1, 2}), identifier));
        module::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        EXPECT_EQ(0u, Stored(120).read.mask) << "data_identifier " << int{identifier};
    }

    Bytes longUnit = RowUnit(1, 3, "too long");
    // The two bytes added below match the longer length, so the next unit still begins where the
    // parser looks for it.
    longUnit[1] = 46;
    longUnit.insert(longUnit.end(), {0x20, 0x20});
    Bytes badAddress = RowUnit(1, 4, "bad address");
    // Two flipped bits are more than the Hamming code can correct.
    badAddress[module::kAddressOffset] ^= 0x03;
    Bytes stuffing(46, 0xFF);
    stuffing[1] = 44;
    Bytes otherKind = RowUnit(1, 6, "other kind");
    otherKind[0] = 0xC0;
    // All units share one header and the good row comes last, so a parser that gave up at a
    // refused unit would lose row 5.
    Feed({HeaderUnit(HeaderOf(1, 0x20)), longUnit, badAddress, stuffing, otherKind,
          RowUnit(1, 5, "after them")});
    EXPECT_EQ(Rows({0, 5}), Stored(120).read.mask);
}

TEST_F(TeletextStore, RowsFollowTheDecimalPageOfTheirMagazine) {
    OpenPages();
    Feed(PageUnits(1, 0x20, {1}));
    // The tens digit, the units digit and then both are not decimal. Row 2 after such a header
    // must not fall back to page 120.
    for (uint8_t notDecimal : {uint8_t{0xA5}, uint8_t{0x3B}, uint8_t{0xFF}}) {
        Feed({HeaderUnit(HeaderOf(1, notDecimal)), RowUnit(1, 2, "not stored")});
    }
    // Each magazine has its own current page: row 3 belongs to magazine 1, whose last header was
    // not decimal, so it must not land in page 220.
    Feed({HeaderUnit(HeaderOf(2, 0x20)), RowUnit(1, 3, "page of no header")});
    Feed(PageUnits(1, 0x25, {4}));
    EXPECT_EQ(Rows({0, 1}), Stored(120).read.mask);
    EXPECT_EQ(Rows({0, 4}), Stored(125).read.mask);
    EXPECT_EQ(Rows({0}), Stored(220).read.mask);

    // A header that cannot be read leaves its rows without a page.
    Bytes unreadable = HeaderUnit(HeaderOf(1, 0x26));
    // Two wrong bits make a page digit unreadable. Row 5 is then dropped instead of being added to
    // page 125, the last page known.
    unreadable[module::kDataOffset] ^= 0x03;
    Feed({unreadable, RowUnit(1, 5, "page unknown")});
    EXPECT_EQ(Rows({0, 4}), Stored(125).read.mask);
}

TEST_F(TeletextStore, EraseOrUpdateEmptiesThePageBeforeItsHeader) {
    OpenPages();
    for (bool erase : {true, false}) {
        // Fills the page again on the second pass, which otherwise would start with only rows 0
        // and 2 left from the first.
        Feed(PageUnits(1, 0x30, {1, 2, 3, 4, 5}));
        HeaderFields header = HeaderOf(1, 0x30);
        header.erase = erase;
        header.update = !erase;
        Bytes newRow = RowUnit(1, 2, "rebuilt");
        Feed({HeaderUnit(header), newRow});
        StoredPage stored = Stored(130);
        EXPECT_EQ(Rows({0, 2}), stored.read.mask) << (erase ? "C4" : "C8");
        EXPECT_EQ(newRow, Bytes(stored.rows.begin() + module::kUnitSize,
                                stored.rows.begin() + 2 * module::kUnitSize));
    }
}

TEST_F(TeletextStore, OnlyRowsUpTo23AreStored) {
    OpenPages();
    Feed(PageUnits(1, 0x40, {1, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
    EXPECT_EQ(Rows({0, 1, 23}), Stored(140).read.mask);
}

TEST_F(TeletextStore, HeaderOnlyPageReadsAsNotFound) {
    OpenPages();
    Feed(PageUnits(1, 0x41, {}));
    StoredPage stored = Stored(141);
    EXPECT_EQ(Rows({0}), stored.read.mask);
    EXPECT_EQ(1u, stored.read.rows);
    Feed(PageUnits(1, 0x42, {}));
    Feed({RowUnit(1, 3, "no header of its own")});
    // Removes the header row and row 3, yet 142 stays the current page of magazine 1, so the next
    // row 3 still lands there. The row count is then 0 although the mask has a bit set.
    module::ErasePage(1, 42);
    Feed({RowUnit(1, 3, "again")});
    EXPECT_EQ(0u, Stored(142).read.rows) << "no header row";
    EXPECT_EQ(Rows({3}), Stored(142).read.mask);
}

TEST_F(TeletextStore, WithoutTheStoreOnlyThePageOnScreenIsKept) {
    OpenPages();
    module::UseSinglePageBuffer();
    Feed(PageUnits(1, 0x00, {1, 2}));
    Feed(PageUnits(1, 0x01, {1, 2}));
    EXPECT_EQ(Rows({0, 1, 2}), Stored(100).read.mask);
    EXPECT_EQ(0u, Stored(101).read.mask);

    ST_TeletextSetPage(101);
    // With page 101 now selected, its units go into the buffer and displace page 100.
    Feed(PageUnits(1, 0x01, {3}));
    EXPECT_EQ(Rows({0, 3}), Stored(101).read.mask);
    EXPECT_EQ(0u, Stored(100).read.mask) << "the buffer holds one page";
    module::ErasePage(1, 1);
    EXPECT_EQ(0u, Stored(101).read.mask);
    // Leaves the single buffer mode before the test ends.
    EXPECT_TRUE(module::AllocateStore());
}

} // namespace
} // namespace tavello::test::teletext
