// Makes the teletext text font of the caption module from a bitmap font that
// FreeType reads (the build uses Terminus 10 x 20 of the Debian package
// xfonts-terminus). Each character is placed on the baseline of a 12 x 20
// cell, centred across its width, and written as C++ source in the packing
// that teletext_font_data.h describes.
//
// Usage: make_teletext_font <font file> <output .cpp>
#include "play/caption/teletext_font_data.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using namespace tavello::caption::teletext;

constexpr char16_t kFirstCode = 0x20;
constexpr char16_t kLastPlainCode = 0x7E;

// Glyph 0 shows nothing; then the codes 0x20-0x7F, then every national
// character that is not one of those, in the order the sets name them.
std::vector<char16_t> GlyphCharacters() {
    std::vector<char16_t> characters{0};
    for (char16_t code = kFirstCode; code <= kLastPlainCode; ++code) {
        characters.push_back(code);
    }
    characters.push_back(kBlockCharacter);
    for (const auto &set : kNationalCharacters) {
        for (char16_t character : set) {
            bool known = false;
            for (char16_t have : characters) {
                known = known || have == character;
            }
            if (!known) {
                characters.push_back(character);
            }
        }
    }
    return characters;
}

class Font {
public:
    explicit Font(const char *path) {
        ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path, 0, &face_) == 0 &&
              face_->num_fixed_sizes > 0 && FT_Select_Size(face_, 0) == 0;
    }
    ~Font() {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    bool Ok() const { return ok_; }

    // The glyph of the character in the cell's packing; false when the font
    // lacks it.
    bool Glyph(char16_t character, uint32_t (&words)[kGlyphWords]) {
        for (uint32_t &word : words) {
            word = 0;
        }
        if (FT_Get_Char_Index(face_, character) == 0 ||
            FT_Load_Char(face_, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            return false;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        int ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
        int left = (static_cast<int>(kCellWidth) - static_cast<int>(slot->advance.x >> 6)) / 2 +
                   slot->bitmap_left;
        int top = ascent - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const unsigned char *line = bitmap.buffer + row * bitmap.pitch;
                if ((line[column / 8] >> (7 - column % 8) & 1) != 0) {
                    SetPixel(words, top + static_cast<int>(row), left + static_cast<int>(column));
                }
            }
        }
        return true;
    }

private:
    static void SetPixel(uint32_t (&words)[kGlyphWords], int row, int column) {
        if (row < 0 || row >= static_cast<int>(kGlyphRows) || column < 0 ||
            column >= static_cast<int>(kCellWidth)) {
            return;
        }
        uint32_t shift = (row % 2 == 0 ? 0 : 16) + 15 - static_cast<uint32_t>(column);
        words[row / 2] |= uint32_t{1} << shift;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

void WriteSource(std::ofstream &out, const std::vector<char16_t> &characters,
                 const uint32_t (*glyphs)[kGlyphWords]) {
    out << "// Made by tools/teletext-font/make_teletext_font; do not edit.\n"
           "#include \"play/caption/teletext_font_data.h\"\n\n"
           "namespace tavello::caption::teletext {\n\n"
           "const uint32_t kTextFontGlyphs[kGlyphCount][kGlyphWords] = {\n";
    char word[16];
    for (uint32_t glyph = 0; glyph < characters.size(); ++glyph) {
        out << "    {";
        for (uint32_t i = 0; i < kGlyphWords; ++i) {
            std::snprintf(word, sizeof word, "0x%08X,", glyphs[glyph][i]);
            out << word;
        }
        out << "},\n";
    }
    out << "};\n\nconst char16_t kTextFontCharacters[kGlyphCount] = {\n";
    for (char16_t character : characters) {
        std::snprintf(word, sizeof word, "    0x%04X,\n", static_cast<unsigned>(character));
        out << word;
    }
    out << "};\n\n} // namespace tavello::caption::teletext\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font file> <output .cpp>\n", argv[0]);
        return 2;
    }
    Font font(argv[1]);
    if (!font.Ok()) {
        std::fprintf(stderr, "cannot read the bitmap font %s\n", argv[1]);
        return 1;
    }
    std::vector<char16_t> characters = GlyphCharacters();
    if (characters.size() > kGlyphCount) {
        std::fprintf(stderr, "%zu glyphs do not fit the font\n", characters.size());
        return 1;
    }
    static uint32_t glyphs[kGlyphCount][kGlyphWords];
    for (size_t glyph = 1; glyph < characters.size(); ++glyph) {
        if (!font.Glyph(characters[glyph], glyphs[glyph])) {
            std::fprintf(stderr, "the font has no glyph for U+%04X\n",
                         static_cast<unsigned>(characters[glyph]));
            return 1;
        }
    }
    std::ofstream out(argv[2]);
    WriteSource(out, characters, glyphs);
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
