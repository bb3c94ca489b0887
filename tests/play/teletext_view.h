// Reads a teletext page back from the controller's page view: each cell is
// matched against the glyphs of the module's fonts and becomes the character
// its glyph shows (a mosaic cell is only marked as such), and the view is
// written out as a PNG for a person to look at.
#ifndef TAVELLO_TESTS_PLAY_TELETEXT_VIEW_H
#define TAVELLO_TESTS_PLAY_TELETEXT_VIEW_H

#include "recording_controller.h"

#include <array>
#include <string>

namespace tavello::test::teletext {

constexpr size_t kTextRows = 24;
constexpr size_t kTextColumns = 40;
constexpr char16_t kMosaicCell = u'\uE000';
// The lower half of a double-height cell of the row above.
constexpr char16_t kCoveredCell = u'\uE001';
// No glyph of either font shows this pattern.
constexpr char16_t kUnknownCell = u'\uFFFD';

using TextRow = std::array<char16_t, kTextColumns>;
using PageText = std::array<TextRow, kTextRows>;

PageText ReadPageText(const TeletextPlanes &planes);
std::string Utf8(const std::u16string &text);
std::u16string RowString(const TextRow &row);

// The cells of the glyph run in a teletext image of height 20 (or 40, each
// row twice) whose background is the colour of its top-left pixel.
std::u16string ReadRunText(const std::vector<std::array<uint8_t, 4>> &pixels, uint32_t width,
                           uint32_t height);

// The page view as a PNG in the palette of the open teletext mode.
Bytes SnapshotPng(const TeletextPlanes &planes);
// Writes the bytes into the test-artifact folder of the build; its path.
std::string WriteArtifact(const std::string &name, const Bytes &bytes);

} // namespace tavello::test::teletext

#endif
