/*
 * Recovers text from the foreground mask of a page view by looking up the exact pixel shape of
 * each cell in a table of glyph shapes. ReadPageText gathers each cell's rows through MaskRow,
 * once at normal height and once as the top of a double-height glyph, names both shapes with
 * CellCharacter and then chooses between them. The table is built on the first lookup and shared
 * afterwards. The palette indexes are never read, so colours do not affect the result.
 */
#include "teletext_page_text.h"

#include "teletext_fonts.h"

#include <map>

namespace tavello::test::teletext {
namespace {

namespace module = tavello::caption::teletext;

// Every glyph pattern of both fonts, with what it shows.
const std::map<CellPattern, char16_t> &Patterns() {
    static const std::map<CellPattern, char16_t> patterns = [] {
        std::map<CellPattern, char16_t> map;
        const module::CaptionFont &mosaic = module::Font(module::kMosaicFont);
        const module::CaptionFont &text = module::Font(module::kTextFont);
        for (uint32_t glyph = 0; glyph < module::kGlyphCount; ++glyph) {
            CellPattern pattern{};
            for (uint32_t row = 0; row < kCellHeight; ++row) {
                pattern[row] = module::GlyphRow(mosaic, static_cast<uint8_t>(glyph), row);
            }
            bool blank = pattern == CellPattern{};
            // emplace keeps the first entry, so mosaic glyphs with the same shape share one.
            map.emplace(pattern, blank ? u' ' : kMosaicCell);
        }
        // This runs after the mosaic pass and assigns instead of emplacing, so a shape found in
        // both fonts reads as the text character. Glyph 0 is left out, and a glyph without a
        // character adds nothing.
        for (uint32_t glyph = 1; glyph < module::kGlyphCount; ++glyph) {
            CellPattern pattern{};
            for (uint32_t row = 0; row < kCellHeight; ++row) {
                pattern[row] = module::GlyphRow(text, static_cast<uint8_t>(glyph), row);
            }
            char16_t character = module::kTextFontCharacters[glyph];
            if (character != 0) {
                map[pattern] = character;
            }
        }
        return map;
    }();
    return patterns;
}

// The 12 mask bits of a cell row as a glyph row (bit 15 leftmost); rows
// outside the view read as empty.
uint16_t MaskRow(const TeletextPlanes &planes, uint32_t y, uint32_t x) {
    uint16_t bits = 0;
    // Only y is checked here; x + 11 must lie within the view. The last column that ReadPageText
    // asks for ends at 39 * 12 + 11 = 479, below 492.
    if (y >= kTeletextViewHeight) {
        return bits;
    }
    for (uint32_t column = 0; column < kCellWidth; ++column) {
        if (planes.mask[size_t{y} * kTeletextViewWidth + x + column] != 0) {
            // Column 0 sets bit 15 and column 11 sets bit 4; the low four bits stay 0.
            bits = static_cast<uint16_t>(bits | 1u << (15 - column));
        }
    }
    return bits;
}

} // namespace

// The match is exact: one differing pixel is enough to give kUnknownCell.
char16_t CellCharacter(const CellPattern &pattern) {
    auto found = Patterns().find(pattern);
    return found == Patterns().end() ? kUnknownCell : found->second;
}

PageText ReadPageText(const TeletextPlanes &planes) {
    PageText text{};
    for (size_t row = 0; row < kTextRows; ++row) {
        struct Cell {
            char16_t normal;
            char16_t tall;
        };
        std::array<Cell, kTextColumns> cells{};
        bool rowIsTall = false;
        for (size_t column = 0; column < kTextColumns; ++column) {
            uint32_t x = static_cast<uint32_t>(column * kCellWidth);
            uint32_t y = static_cast<uint32_t>(row * kCellHeight);
            CellPattern normal{};
            CellPattern tall{};
            // The last text row has no row below to cover, so it is never read as double height.
            bool doubled = row + 1 < kTextRows;
            for (uint32_t r = 0; r < kCellHeight; ++r) {
                normal[r] = MaskRow(planes, y + r, x);
                tall[r] = MaskRow(planes, y + 2 * r, x);
                // Double height draws each glyph row twice, so both lines of a pair must agree: r
                // = 3 compares lines y + 6 and y + 7.
                doubled = doubled && MaskRow(planes, y + 2 * r + 1, x) == tall[r];
            }
            cells[column] =
                Cell{CellCharacter(normal), doubled ? CellCharacter(tall) : kUnknownCell};
            // One cell that reads only as double height marks the whole row, so all cells are read
            // before the loop below chooses.
            rowIsTall = rowIsTall || (cells[column].normal == kUnknownCell &&
                                      cells[column].tall != kUnknownCell);
        }
        // In a row drawn double height a glyph whose top half is empty (a
        // full stop) reads as a space in its top 20 pixels.
        for (size_t column = 0; column < kTextColumns; ++column) {
            // The row above has already claimed this cell, and its lower glyph half must not be
            // read as a character.
            if (text[row][column] == kCoveredCell) {
                continue;
            }
            const Cell &cell = cells[column];
            bool useTall = cell.tall != kUnknownCell &&
                           (cell.normal == kUnknownCell || (rowIsTall && cell.normal == u' '));
            text[row][column] = useTall ? cell.tall : cell.normal;
            if (useTall) {
                // row + 1 stays in range because a tall reading exists only where doubled held,
                // which excludes the last row.
                text[row + 1][column] = kCoveredCell;
            }
        }
    }
    return text;
}

std::u16string RowString(const TextRow &row) {
    return std::u16string(row.begin(), row.end());
}

// Encodes each 16-bit unit by itself, in one to three bytes: U+00E9 becomes C3 A9, and kMosaicCell
// (U+E000) becomes EE 80 80.
std::string Utf8(const std::u16string &text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace tavello::test::teletext
