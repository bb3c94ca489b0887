/*
 * Turns teletext images into forms a test or a person can check. A run's pixels are cut into
 * character cells, and each cell's pattern is looked up as a character; a page view's colour
 * indexes are encoded as a PNG, and bytes such as that PNG can be saved to disk. The functions
 * keep no state of their own, but the snapshot depends on the palette current at the call.
 */
#include "teletext_view.h"

#include "play/caption_glue.h"
#include "png_reader.h"

#include <filesystem>
#include <fstream>

namespace tavello::test::teletext {

std::u16string ReadRunText(const std::vector<std::array<uint8_t, 4>> &pixels, uint32_t width,
                           uint32_t height) {
    std::u16string text;
    // Other heights give an empty string, so a wrongly sized image shows up as a text mismatch.
    if (pixels.empty() || (height != kCellHeight && height != 2 * kCellHeight)) {
        return text;
    }
    // 1 for normal and 2 for double height, where every second line is read because each glyph
    // line is there twice.
    uint32_t step = height / kCellHeight;
    std::array<uint8_t, 4> background = pixels[0];
    // A strip at the right edge narrower than a cell is left out.
    for (uint32_t x = 0; x + kCellWidth <= width; x += kCellWidth) {
        CellPattern pattern{};
        for (uint32_t r = 0; r < kCellHeight; ++r) {
            for (uint32_t column = 0; column < kCellWidth; ++column) {
                // The leftmost pixel of a cell goes to bit 15, the next to bit 14 and so on.
                if (pixels[size_t{r * step} * width + x + column] != background) {
                    pattern[r] = static_cast<uint16_t>(pattern[r] | 1u << (15 - column));
                }
            }
        }
        text += CellCharacter(pattern);
    }
    return text;
}

Bytes SnapshotPng(const TeletextPlanes &planes) {
    CaptionPaletteEntry *palette = nullptr;
    uint8_t depth = 0;
    ST_GetPalette(&palette, &depth);
    return EncodePng(SubtitleImageSource{planes.indexes.data(), kTeletextViewWidth,
                                         kTeletextViewHeight, 8, palette});
}

// Creates the folder if needed and replaces a file of the same name.
std::string WriteArtifact(const std::string &name, const Bytes &bytes) {
    std::filesystem::path folder(TAVELLO_TEST_ARTIFACTS);
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

} // namespace tavello::test::teletext
