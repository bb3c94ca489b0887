/*
 * Turns a language code into its index by comparing it with a constant table, row by row. Codes
 * for the same language share a row, so "ger" and "deu" both give 8.
 */
#include "play_language.h"

#include <cstring>
#include <string_view>

namespace tavello::play {

namespace {

// Rows with fewer than six codes are padded with empty views, so languageIndexOf must refuse an
// empty code; it would otherwise match the padding of row 1.
struct LanguageRow {
    uint32_t index;
    std::string_view codes[6];
};

// Case-sensitive, exact: "it" matches only a code whose third byte is 0.
constexpr LanguageRow kLanguages[] = {
    {1, {"eng", "ang", "enm"}},
    {2, {"cze", "ces"}},
    {3, {"slk", "slo"}},
    {4, {"tur"}},
    {5, {"chi", "zho"}},
    {6, {"dut", "nld", "dum"}},
    {7, {"rus"}},
    {8, {"ger", "deu", "nds", "gmh", "goh", "gem"}},
    {9, {"pol"}},
    {10, {"ukr"}},
    {11, {"hrv", "scr"}},
    {12, {"fre", "fra", "frm", "fro"}},
    {13, {"ita", "it"}},
    {14, {"fin", "fi"}},
    {15, {"und"}},
    {16, {"mis"}},
};

} // namespace

uint32_t languageIndexOf(const uint8_t code[3]) {
    const auto *text = reinterpret_cast<const char *>(code);
    const std::string_view wanted(text, strnlen(text, 3));
    if (wanted.empty()) {
        return 0;
    }
    for (const LanguageRow &row : kLanguages) {
        for (std::string_view candidate : row.codes) {
            if (candidate == wanted) {
                return row.index;
            }
        }
    }
    return 0;
}

} // namespace tavello::play
