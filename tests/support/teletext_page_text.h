// A teletext page view (the 492 x 500 pixels a teletext view shows) and its
// text: each 12 x 20 cell is matched against the glyphs of the caption
// module's fonts and becomes the character its glyph shows (a mosaic cell is
// only marked as such).
#ifndef TAVELLO_TEST_SUPPORT_TELETEXT_PAGE_TEXT_H
#define TAVELLO_TEST_SUPPORT_TELETEXT_PAGE_TEXT_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

constexpr uint32_t kTeletextViewWidth = 492;
constexpr uint32_t kTeletextViewHeight = 500;

// The page view: palette indexes, and 1 for glyph foreground pixels.
struct TeletextPlanes {
    std::vector<uint8_t> indexes = std::vector<uint8_t>(kTeletextViewWidth * kTeletextViewHeight);
    std::vector<uint8_t> mask = std::vector<uint8_t>(kTeletextViewWidth * kTeletextViewHeight);
};

} // namespace tavello::test

namespace tavello::test::teletext {

constexpr size_t kTextRows = 24;
constexpr size_t kTextColumns = 40;
constexpr uint32_t kCellWidth = 12;
constexpr uint32_t kCellHeight = 20;
constexpr char16_t kMosaicCell = u'\uE000';
// The lower half of a double-height cell of the row above.
constexpr char16_t kCoveredCell = u'\uE001';
// No glyph of either font shows this pattern.
constexpr char16_t kUnknownCell = u'\uFFFD';

using TextRow = std::array<char16_t, kTextColumns>;
using PageText = std::array<TextRow, kTextRows>;
// The rows of a cell, bit 15 the leftmost pixel.
using CellPattern = std::array<uint16_t, kCellHeight>;

PageText ReadPageText(const TeletextPlanes &planes);
// What a glyph pattern shows: its character, kMosaicCell, or kUnknownCell.
char16_t CellCharacter(const CellPattern &pattern);
std::string Utf8(const std::u16string &text);
std::u16string RowString(const TextRow &row);

} // namespace tavello::test::teletext

#endif
