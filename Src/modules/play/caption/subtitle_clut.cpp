// CLUT records, their default tables and the CLUT definition segment.
#include "subtitle_clut.h"

#include "mpegts/byte_span.h"
#include "subtitle_context.h"

#include <array>
#include <cstring>

namespace tavello::caption::subtitle {
namespace {

// The entry flags of the CLUT definition segment: EN 300 743 clause 7.2.4.
constexpr uint32_t kEntries[kClutTables] = {4, 16, 256};
// In the same order as kEntries. The flags are separate bits, so one entry can be meant for
// several tables.
constexpr uint8_t kEntryFlags[kClutTables] = {0x80, 0x40, 0x20};
constexpr uint8_t kFullRangeFlag = 0x01;

// Packs Y, Cr, Cb and T from the high byte down. T is transparency: 0 is opaque and 0xFF fully
// transparent, so the first grey is 0x47808000.
constexpr uint32_t Colour(uint8_t y, uint8_t cr, uint8_t cb, uint8_t t) {
    return uint32_t{y} << 24 | uint32_t{cr} << 16 | uint32_t{cb} << 8 | t;
}

// Entry 0 of every default table is transparent; the 2-bit table also has
// three opaque greys. The rest only seeds private tables and is never shown.
constexpr uint32_t kTransparent = Colour(0x10, 0x80, 0x80, 0xFF);
constexpr uint32_t kTwoBitDefaults[4] = {kTransparent, Colour(0x47, 0x80, 0x80, 0),
                                         Colour(0x10, 0x80, 0x80, 0), Colour(0x2B, 0x80, 0x80, 0)};

template <size_t N> std::array<ClutEntry, N> DefaultTable() {
    std::array<ClutEntry, N> table{};
    for (size_t i = 0; i < N; ++i) {
        uint32_t colour = N == 4 ? kTwoBitDefaults[i] : kTransparent;
        table[i] = ClutEntry{kDefaultEntryVersion, 0, colour};
    }
    return table;
}

// Shared by all CLUTs that have no private table yet, so nothing may write to them through a
// CLUT's table pointer.
std::array<ClutEntry, 4> g_default2 = DefaultTable<4>();
std::array<ClutEntry, 16> g_default4 = DefaultTable<16>();
std::array<ClutEntry, 256> g_default8 = DefaultTable<256>();

ClutEntry *DefaultTableFor(uint32_t table) {
    ClutEntry *tables[kClutTables] = {g_default2.data(), g_default4.data(), g_default8.data()};
    return tables[table];
}

Clut *FindClut(uint8_t id) {
    for (Clut *clut = Composition().cluts; clut != nullptr; clut = clut->next) {
        if (clut->id == id) {
            return clut;
        }
    }
    return nullptr;
}

// Sets one entry, first giving the CLUT a private copy of a default table.
bool SetEntry(Clut &clut, uint32_t table, uint8_t entryId, uint32_t colour) {
    // The copy is made on the first write only; later entries go straight into the private table.
    // It costs 32, 128 or 2048 bytes of the epoch budget, depending on the table, and lasts until
    // the composition buffer is emptied.
    if (clut.isDefault[table]) {
        ClutEntry *copy = Composition().NewClutTable(kEntries[table]);
        if (copy == nullptr) {
            return false;
        }
        std::memcpy(copy, clut.tables[table], kEntries[table] * sizeof(ClutEntry));
        clut.tables[table] = copy;
        clut.isDefault[table] = false;
    }
    // The entry carries the version of the segment that set it, while entries copied and not
    // redefined keep their default version. The caller has already checked that entryId is inside
    // the table.
    clut.tables[table][entryId] = ClutEntry{clut.version, 0, colour};
    return true;
}

// The colour of one entry; false when the segment ends inside it.
bool ReadColour(mpegts::ByteSpan &in, bool fullRange, uint32_t *colour) {
    if (fullRange) {
        if (!in.has(4)) {
            return false;
        }
        uint8_t y = in.readU8();
        uint8_t cr = in.readU8();
        uint8_t cb = in.readU8();
        *colour = Colour(y, cr, cb, in.readU8());
        return true;
    }
    // For example 0x1223 splits into Y 4, Cr 8, Cb 8 and T 3, which gives the colour 0x108080C0.
    if (!in.has(2)) {
        return false;
    }
    // Y 6 bits, Cr 4, Cb 4, T 2, each moved to the top of its byte.
    uint16_t packed = in.readU16();
    *colour = Colour(static_cast<uint8_t>(packed >> 8 & 0xFC),
                     static_cast<uint8_t>((packed >> 6 & 0x0F) << 4),
                     static_cast<uint8_t>((packed >> 2 & 0x0F) << 4),
                     static_cast<uint8_t>((packed & 0x03) << 6));
    return true;
}

} // namespace

// Gives 0 for a depth other than 2, 4 or 8, which lets a caller detect it.
uint32_t ClutEntries(uint8_t depth) {
    switch (depth) {
    case 2:
        return kEntries[kClut2Bit];
    case 4:
        return kEntries[kClut4Bit];
    case 8:
        return kEntries[kClut8Bit];
    default:
        return 0;
    }
}

// Unlike ClutEntries, this does not report an unknown depth: whatever is not 2 or 4 gets the 8-bit
// table.
ClutTable ClutTableFor(uint8_t depth) {
    return depth == 2 ? kClut2Bit : depth == 4 ? kClut4Bit : kClut8Bit;
}

// A new CLUT starts with all three tables pointing at the shared defaults, so it costs only its
// own record until an entry is defined. Null means that the epoch budget is used up.
Clut *FindOrCreateClut(uint8_t id) {
    if (Clut *clut = FindClut(id)) {
        return clut;
    }
    CompositionBuffer &buffer = Composition();
    Clut *clut = buffer.NewClut();
    if (clut == nullptr) {
        return nullptr;
    }
    clut->id = id;
    for (uint32_t table = 0; table < kClutTables; ++table) {
        clut->isDefault[table] = true;
        clut->tables[table] = DefaultTableFor(table);
    }
    clut->next = buffer.cluts;
    buffer.cluts = clut;
    return clut;
}

// Returns false only when there is no room for a private table; ignored and truncated segments
// count as handled. Entries set before an early return stay in place.
bool ProcessClutDefinition(const uint8_t *body, uint32_t length) {
    DecoderContext &context = Context();
    mpegts::ByteSpan in{body, length};
    if (context.mode == kStarting || !in.has(2)) {
        return true;
    }
    // The lookup does not create: a definition for an id that FindOrCreateClut has not yet made in
    // this epoch is ignored.
    Clut *clut = FindClut(in.readU8());
    uint8_t version = in.readU8() >> 4;
    // In normal mode an unchanged version marks a repeat and is skipped; in the other modes that
    // get this far the entries are applied again.
    if (clut == nullptr || (context.mode == kNormalMode && version == clut->version)) {
        return true;
    }
    // Must be set before the loop, because SetEntry stamps each entry with it.
    clut->version = version;
    while (in.has(2)) {
        uint8_t entryId = in.readU8();
        uint8_t flags = in.readU8();
        uint32_t colour = 0;
        if (!ReadColour(in, (flags & kFullRangeFlag) != 0, &colour)) {
            return true;
        }
        // With flags 0xC0, entry 3 goes into both the 2-bit and the 4-bit table, but entry 5 only
        // into the 4-bit one. The range check keeps the write inside the smaller tables.
        for (uint32_t table = 0; table < kClutTables; ++table) {
            bool inRange = entryId < kEntries[table];
            if ((flags & kEntryFlags[table]) != 0 && inRange &&
                !SetEntry(*clut, table, entryId, colour)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tavello::caption::subtitle
