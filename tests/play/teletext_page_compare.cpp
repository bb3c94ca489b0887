#include "teletext_page_compare.h"

namespace tavello::test::teletext {

namespace {

constexpr size_t kHeaderFirstColumn = 8;
constexpr size_t kClockColumn = 32;

// Cells where the module draws by its own rules and libzvbi does not.
struct NamedException {
    uint16_t pid;
    uint32_t page;
    size_t row;
    size_t firstColumn;
    size_t lastColumn;
    const char *why;
};
const NamedException kExceptions[] = {
    // Level 1 draws no packet 26 enhancements: the accents libzvbi puts on
    // these capitals come from them.
    {0x42C, 100, 1, 28, 28, "È of packet 26"},
    {0x42C, 100, 3, 18, 18, "É of packet 26"},
    {0x42C, 100, 19, 12, 12, "Ô of packet 26"},
    // Row 7 is not sent: row 8 follows the double-height row 6 in the page's
    // row list and is hidden with it.
    {0x240, 661, 8, 0, 39, "row after a double-height row"},
};

// Both clocks have their separators in the same places (and ours is later
// when it must be).
bool ClockAgrees(const std::u16string &ours, const std::u16string &theirs, HeaderClock clock) {
    if (ours.size() != theirs.size()) {
        return false;
    }
    for (size_t i = 0; i < ours.size(); ++i) {
        if ((ours[i] == u':') != (theirs[i] == u':')) {
            return false;
        }
    }
    return clock == HeaderClock::Any || ours > theirs;
}

bool Excepted(uint16_t pid, uint32_t page, size_t row, size_t column) {
    for (const NamedException &exception : kExceptions) {
        if (exception.pid == pid && exception.page == page && exception.row == row &&
            column >= exception.firstColumn && column <= exception.lastColumn) {
            return true;
        }
    }
    return false;
}

// libzvbi writes mosaic code c as U+EE00 + c (separated ones 0x20 lower);
// a mosaic without any sextant is a space.
char16_t Normalised(char16_t shown) {
    if (shown < 0xEE00 || shown > 0xEE7F) {
        return shown;
    }
    uint32_t code = shown - 0xEE00u;
    if (code < 0x20 || (code >= 0x40 && code < 0x60)) {
        code += 0x20;
    }
    return (code & 0x5F) == 0 ? u' ' : kMosaicCell;
}

std::string Describe(const std::u16string &text) {
    std::u16string shown;
    for (char16_t c : text) {
        shown += c == kMosaicCell ? u'\u2592' : c == kCoveredCell ? u'\u2195' : c;
    }
    return Utf8(shown);
}

} // namespace

std::vector<std::string> PageDifferences(uint16_t pid, uint32_t page, const PageText &ours,
                                         const OraclePage &oracle, HeaderClock clock) {
    std::vector<std::string> differences;
    for (size_t row = 0; row < kTextRows; ++row) {
        size_t first = row == 0 ? kHeaderFirstColumn : 0;
        std::u16string mine;
        std::u16string theirs;
        bool same = true;
        // libzvbi's header text runs one column left of its rows.
        size_t shift = row == 0 ? 1 : 0;
        for (size_t column = first; column < kTextColumns; ++column) {
            size_t at = column - shift;
            char16_t expected =
                row < oracle.size() && at < oracle[row].size() ? Normalised(oracle[row][at]) : u' ';
            // libzvbi leaves the row under a double-height row blank.
            char16_t shown = ours[row][column] == kCoveredCell ? u' ' : ours[row][column];
            mine += shown;
            theirs += expected;
            if (shown != expected && !Excepted(pid, page, row, column)) {
                same = false;
            }
        }
        if (row == 0 && !same) {
            size_t clockAt = kClockColumn - first;
            same = mine.substr(0, clockAt) == theirs.substr(0, clockAt) &&
                   ClockAgrees(mine.substr(clockAt), theirs.substr(clockAt), clock);
        }
        if (!same) {
            differences.push_back("page " + std::to_string(page) + " row " + std::to_string(row) +
                                  "\n  drawn:  |" + Describe(mine) + "|\n  libzvbi: |" +
                                  Describe(theirs) + "|");
        }
    }
    return differences;
}

} // namespace tavello::test::teletext
