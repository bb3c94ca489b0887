// Rows are drawn run by run: a spacing attribute (codes 0x00-0x1F;
// EN 300 706 clause 12.2) ends the run of cells drawn so far with the
// attributes in force, then takes effect for the cells after it. The
// renderer runs on the drawing task only.
#include "teletext_renderer.h"

#include "teletext_charset.h"
#include "teletext_draw.h"
#include "teletext_fonts.h"
#include "teletext_screen.h"
#include "teletext_unit.h"

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kHeaderFirstColumn = 8;
constexpr uint32_t kClockFirstColumn = 32;
constexpr uint32_t kBandLeft = 12;
constexpr uint32_t kBandWidth = 468;
constexpr uint8_t kBoxBackground = 0;
constexpr uint8_t kHeaderBlackBackground = 0;
constexpr uint8_t kDoubleHeightCode = 0x0D;

uint32_t g_pageSet = kPlainSet;
bool g_clockEnabled = false;

uint8_t FlashForm(uint8_t colour, uint8_t background) {
    return static_cast<uint8_t>(kFirstFlashColour + colour % 8 + 8 * (background % 8));
}

class RowRenderer {
public:
    RowRenderer(const uint8_t *unit, uint32_t row, uint32_t set)
        : data_(UnitData(unit)), set_(set), header_(row == kHeaderRow),
          y_(static_cast<uint16_t>(kRowHeight * row)) {}

    // Draws columns first-last; cells before runStart are read, not drawn.
    void Draw(uint32_t first, uint32_t runStart) {
        runStart_ = runStart;
        for (uint32_t column = first; column < kColumns; ++column) {
            uint8_t code = CharacterCode(data_[column]);
            if (code >= 0x20) {
                Printable(column, code);
            } else {
                Attribute(column, code);
            }
        }
        DrawCells(runStart_, kColumns);
    }

private:
    uint32_t Height() const { return doubleHeight_ ? kDoubleRowHeight : kRowHeight; }

    TextRun Run(uint32_t from, uint32_t to, uint32_t font) const {
        TextRun run{};
        run.glyphs = glyphs_ + from;
        run.count = to - from;
        run.font = font;
        run.x = static_cast<uint16_t>(kCellWidth * from);
        run.y = y_;
        run.foreground = foreground_;
        run.background = background_;
        run.doubleHeight = doubleHeight_;
        return run;
    }

    // Fills the cells with the background and draws their glyphs over it.
    void DrawCells(uint32_t from, uint32_t to, uint32_t font) {
        if (to <= from) {
            return;
        }
        FillArea(Area{static_cast<int32_t>(kCellWidth * from), y_,
                      static_cast<int32_t>(kCellWidth * (to - from)),
                      static_cast<int32_t>(Height())},
                 background_);
        DrawTextRun(Run(from, to, font));
    }

    void DrawCells(uint32_t from, uint32_t to) { DrawCells(from, to, font_); }

    void Printable(uint32_t column, uint8_t code) {
        if (!mosaic_) {
            glyphs_[column] = G0Glyph(set_, code);
            return;
        }
        if (code >= 0x40 && code <= 0x5F) {
            // Capital letters show through mosaic mode as text.
            DrawCells(runStart_, column);
            glyphs_[column] = G0Glyph(set_, code);
            DrawCells(column, column + 1, kTextFont);
            runStart_ = column + 1;
            return;
        }
        glyphs_[column] = G1Glyph(code, separated_);
        if (!separated_ && hold_) {
            held_ = glyphs_[column];
        }
    }

    void Attribute(uint32_t column, uint8_t code) {
        glyphs_[column] = kSpaceGlyph;
        if (code == 0x0E || code == 0x0F) {
            return; // the cell stays in the run
        }
        bool mosaicColour = code >= 0x10 && code <= 0x17;
        if (hold_ && mosaicColour && mosaic_) {
            // The held mosaic shows in the attribute's cell, with the
            // attributes before it.
            glyphs_[column] = held_;
            DrawCells(runStart_, column + 1);
            Apply(code);
            runStart_ = column + 1;
            return;
        }
        if (code == 0x1E) {
            glyphs_[column] = column > 0 ? glyphs_[column - 1] : kSpaceGlyph;
            held_ = glyphs_[column];
        } else if (code == 0x1F && mosaic_) {
            glyphs_[column] = held_;
        }
        if (code == 0x0B) {
            background_ = kBoxBackground; // the box starts under the run before it
        }
        DrawCells(runStart_, column);
        Apply(code);
        runStart_ = column == 0 ? 1 : column;
    }

    void SetColour(uint8_t colour) {
        foreground_ =
            flash_ ? FlashForm(colour, background_) : static_cast<uint8_t>(kFirstColour + colour);
    }

    void Apply(uint8_t code) {
        if (code <= 0x07) {
            mosaic_ = false;
            font_ = kTextFont;
            SetColour(code);
        } else if (code >= 0x10 && code <= 0x17) {
            SetColour(code & 0x07);
            if (!header_) {
                mosaic_ = true;
                font_ = kMosaicFont;
            }
        } else {
            ApplyOther(code);
        }
    }

    void ApplyOther(uint8_t code) {
        switch (code) {
        case 0x08:
            flash_ = true;
            foreground_ = FlashForm(foreground_, background_);
            break;
        case 0x09:
            flash_ = false;
            foreground_ = static_cast<uint8_t>(kFirstColour + foreground_ % 8);
            break;
        case 0x0C:
            doubleHeight_ = false;
            break;
        case kDoubleHeightCode:
            StartDoubleHeight();
            break;
        case 0x19:
            separated_ = false;
            break;
        case 0x1A:
            separated_ = true;
            break;
        case 0x1C:
            background_ = header_  ? kHeaderBlackBackground
                          : flash_ ? FlashForm(0, background_)
                                   : kBlack;
            break;
        case 0x1D:
            background_ = static_cast<uint8_t>(kFirstColour + foreground_ % 8);
            break;
        case 0x1E:
            hold_ = true;
            break;
        case 0x1F:
            hold_ = false;
            break;
        default:
            break; // end box, conceal, escape: the run has ended
        }
    }

    // The rest of the row is 40 pixels high and covers the next row.
    void StartDoubleHeight() {
        doubleHeight_ = true;
        if (runStart_ > 0) {
            FillArea(Area{static_cast<int32_t>(kCellWidth * (runStart_ - 1)), y_,
                          static_cast<int32_t>(kCellWidth), kDoubleRowHeight},
                     background_);
        }
        if (!usedDoubleHeight_) {
            FillArea(Area{kBandLeft, y_ + static_cast<int32_t>(kRowHeight), kBandWidth,
                          static_cast<int32_t>(kRowHeight)},
                     background_);
        }
        usedDoubleHeight_ = true;
    }

    const uint8_t *data_;
    uint32_t set_;
    bool header_;
    uint16_t y_;
    uint8_t glyphs_[kColumns] = {};
    uint8_t foreground_ = kWhite;
    uint8_t background_ = kBlack;
    uint32_t font_ = kTextFont;
    bool mosaic_ = false;
    bool separated_ = false;
    bool doubleHeight_ = false;
    bool usedDoubleHeight_ = false;
    bool flash_ = false;
    bool hold_ = false;
    uint8_t held_ = kSpaceGlyph;
    uint32_t runStart_ = 0;
};

void ChooseSet(const uint8_t *header) {
    PageHeader decoded{};
    if (DecodeHeader(header, &decoded) && decoded.national != kNoNationalSet) {
        g_pageSet = decoded.national;
    }
}

// Whether the row, drawn from the column on, switches to double height.
bool SwitchesToDoubleHeight(const uint8_t *unit, uint32_t first) {
    const uint8_t *data = UnitData(unit);
    for (uint32_t column = first; column < kColumns; ++column) {
        if (CharacterCode(data[column]) == kDoubleHeightCode) {
            return true;
        }
    }
    return false;
}

// Bit Y set for each row Y that the lower half of a double-height row Y - 1
// of the page covers. Only the row directly below is covered, wherever the
// rows stand in the list: a row further down is drawn.
uint32_t CoveredRows(const uint8_t *rows, uint32_t count) {
    uint32_t covered = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *unit = rows + size_t{i} * kUnitSize;
        UnitAddress address{};
        if (!DecodeAddress(unit, &address) || address.packet >= kLastDisplayRow) {
            continue;
        }
        uint32_t first = address.packet == kHeaderRow ? kHeaderFirstColumn : 0;
        if (SwitchesToDoubleHeight(unit, first)) {
            covered |= uint32_t{1} << (address.packet + 1);
        }
    }
    return covered;
}

} // namespace

void RenderPage(const uint8_t *rows, uint32_t count, bool wholePage) {
    uint32_t covered = wholePage ? CoveredRows(rows, count) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *unit = rows + size_t{i} * kUnitSize;
        UnitAddress address{};
        if (!DecodeAddress(unit, &address) || address.packet > kLastDisplayRow ||
            (covered >> address.packet & 1) != 0) {
            continue;
        }
        uint32_t first = 0;
        uint32_t runStart = 0;
        if (address.packet == kHeaderRow) {
            if (wholePage) {
                ChooseSet(unit);
                g_clockEnabled = true;
                first = runStart = kHeaderFirstColumn;
            } else if (g_clockEnabled) {
                first = kClockFirstColumn - 1;
                runStart = kClockFirstColumn;
            } else {
                continue;
            }
        } else if (!wholePage) {
            continue;
        }
        RowRenderer row(unit, address.packet, g_pageSet);
        row.Draw(first, runStart);
    }
    if (wholePage && count > 1) {
        SendScreen();
    }
}

uint32_t PageCharacterSet() {
    return g_pageSet;
}

} // namespace tavello::caption::teletext
