// The subtitle row renderer. Runs are the glyphs inside a box; outside a box
// only a few codes move the column counter on, which places the runs. The
// box, size and colour codes are spacing attributes (EN 300 706 clause 12.2).
#include "teletext_subtitle.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "play/caption/caption_palette.h"
#include "play/caption/display_items.h"
#include "subtitle_png.h"
#include "teletext_charset.h"
#include "teletext_draw.h"
#include "teletext_fonts.h"
#include "teletext_row_cache.h"
#include "teletext_screen.h"
#include "teletext_unit.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kHeaderScanFrom = 13;
constexpr uint32_t kRowScanFrom = kDataOffset;
// A full row of 40 glyphs plus one padding space at each end.
constexpr uint32_t kMaxRunGlyphs = kColumns + 2;
constexpr uint16_t kBandAbove = 3;
constexpr uint16_t kBandHeight = 60;
constexpr uint16_t kDisplayWidth = 720;
constexpr uint16_t kDisplayHeight = 576;
constexpr uint32_t kFirstRunAlign = 4;

// The values follow the order of the size codes, so 0x0C to 0x0F become a size by subtracting
// 0x0C.
enum Size : uint8_t { kNormalSize = 0, kDoubleHeight = 1, kDoubleWidth = 2, kDoubleSize = 3 };

// Atomic so that the set can be changed from another thread while a row is being drawn.
std::atomic<uint32_t> g_set{kEnglishSet};
// Set by a header that erases the page and cleared only once an image has been queued. It
// therefore outlasts rows that yield no image.
bool g_erasePending = false;

// x and y are relative to the teletext page; QueueImage adds the offsets on the display. Colours
// are palette indexes.
struct SubtitleRun {
    uint8_t glyphs[kMaxRunGlyphs];
    uint32_t count;
    uint8_t foreground;
    uint8_t background;
    uint8_t size;
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
};

bool IsTall(uint8_t size) {
    return size == kDoubleHeight || size == kDoubleSize;
}

bool IsWide(uint8_t size) {
    return size == kDoubleWidth || size == kDoubleSize;
}

// Splits one row into its boxed runs.
class RowScanner {
public:
    RowScanner(uint32_t row, uint32_t set) : row_(row), set_(set) {}

    // Needs a fresh scanner for each row, as colours, size and box state start from their
    // defaults. The final EndRun keeps a run that no code has closed.
    void Scan(const uint8_t *unit, uint32_t from) {
        for (uint32_t at = from; at < kUnitSize; ++at) {
            Code(CharacterCode(unit[at]));
        }
        EndRun();
    }

    const std::vector<SubtitleRun> &Runs() const { return runs_; }

private:
    // Codes without a branch here, such as 0x08, change nothing and take up no column.
    void Code(uint8_t code) {
        if (code <= 0x07) {
            // The run has to end before the colour changes, because EndRun stamps it with the
            // current foreground.
            EndRun();
            foreground_ = static_cast<uint8_t>(kFirstColour + code);
        } else if (code == 0x0A) {
            EndRun();
            inBox_ = false;
        } else if (code == 0x0B) {
            // A box start sent twice moves the column on by two.
            inBox_ = true;
            ++column_;
        } else if (code >= 0x0C && code <= 0x0F) {
            // Does not end the run. EndRun reads the size at the end, so the last size code
            // applies to the whole run.
            size_ = static_cast<uint8_t>(code - 0x0C);
        } else if (code == 0x1D) {
            // Takes the current foreground as background and leaves the run open, so glyphs
            // already collected get the new background too.
            background_ = static_cast<uint8_t>(kFirstColour + foreground_ % 8);
        } else if (code >= 0x20) {
            Printable(code);
        }
    }

    void Printable(uint8_t code) {
        if (inBox_) {
            // Leaves two places free for the spaces EndRun may add; glyphs beyond the fortieth are
            // dropped.
            if (run_.count < kMaxRunGlyphs - 2) {
                run_.glyphs[run_.count++] = G0Glyph(set_, code);
            }
        } else if (code <= 0x3F) {
            ++column_;
        }
    }

    // Pads the run with spaces; a run of fewer than 3 glyphs is dropped.
    void EndRun() {
        // Works on a copy and empties the member first, so the next run starts clean even when
        // this one is dropped.
        SubtitleRun run = run_;
        run_.count = 0;
        if (run.count == 0 || run.glyphs[0] != kSpaceGlyph) {
            // Shifts the glyphs up by one to make room in front. The ranges overlap, so the copy
            // has to run from the back.
            std::copy_backward(run.glyphs, run.glyphs + run.count, run.glyphs + run.count + 1);
            run.glyphs[0] = kSpaceGlyph;
            ++run.count;
        }
        if (run.glyphs[run.count - 1] != kSpaceGlyph) {
            run.glyphs[run.count++] = kSpaceGlyph;
        }
        // One letter becomes space, letter, space and is kept. An empty run becomes a single space
        // and is dropped, which makes repeated end codes harmless; the column does not move then.
        if (run.count < 3) {
            return;
        }
        // Glyphs inside the box have not moved the column yet, so it still marks where the run
        // starts.
        uint32_t x = kCellWidth * column_;
        if (runs_.empty()) {
            // Only the first run is moved left to a multiple of 4: a start at 30 would become 28.
            // Later runs keep their exact place.
            x -= x % kFirstRunAlign;
        }
        run.x = static_cast<uint16_t>(x);
        run.y = static_cast<uint16_t>(kRowHeight * row_);
        run.width = static_cast<uint16_t>(kCellWidth * run.count * (IsWide(size_) ? 2 : 1));
        run.height = static_cast<uint16_t>(IsTall(size_) ? kDoubleRowHeight : kRowHeight);
        run.foreground = foreground_;
        run.background = background_;
        run.size = size_;
        runs_.push_back(run);
        // The padding spaces count as columns as well, so the next run starts behind them.
        column_ += run.count;
    }

    uint32_t row_;
    uint32_t set_;
    uint32_t column_ = 0;
    bool inBox_ = false;
    uint8_t foreground_ = kWhite;
    uint8_t background_ = kBlack;
    uint8_t size_ = kNormalSize;
    SubtitleRun run_{};
    std::vector<SubtitleRun> runs_;
};

// Spans from the leftmost to the rightmost edge, gaps included: runs at 20 (width 60) and 100
// (width 40) give x 20, width 120.
RowExtent ExtentOf(const std::vector<SubtitleRun> &runs) {
    if (runs.empty()) {
        return RowExtent{0, 0};
    }
    uint32_t left = runs.front().x;
    uint32_t right = 0;
    for (const SubtitleRun &run : runs) {
        left = std::min<uint32_t>(left, run.x);
        right = std::max<uint32_t>(right, uint32_t{run.x} + run.width);
    }
    return RowExtent{static_cast<uint16_t>(left), static_cast<uint16_t>(right - left)};
}

bool Covers(RowExtent outer, RowExtent inner) {
    return outer.x <= inner.x && outer.x + outer.width >= inner.x + inner.width;
}

// Clears the band around the row; the band of the top row starts at the
// top of the display.
void ClearBand(uint32_t row) {
    // Row 5 has its top at 100, so the band runs from 97 to 157. Row 0 has nothing above it, so
    // its band runs from 0 to 57; the lower edge is 57 below the row's top in both cases.
    uint32_t top = kRowHeight * row;
    uint16_t above = static_cast<uint16_t>(std::min<uint32_t>(top, kBandAbove));
    Rect_T band{0, static_cast<uint16_t>(top - above), kDisplayWidth,
                static_cast<uint16_t>(kBandHeight - kBandAbove + above)};
    draw::ClearRect(band);
}

// Cyan is swapped for white on black only; on other backgrounds it stays cyan.
uint8_t ImageForeground(const SubtitleRun &run) {
    return run.foreground == kCyan && run.background == kBlack ? kWhite : run.foreground;
}

// The run's glyphs at normal width as palette indexes, one byte a pixel.
std::vector<uint8_t> RunPixels(const SubtitleRun &run, uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t{width} * height);
    const CaptionFont &font = Font(kTextFont);
    uint8_t foreground = ImageForeground(run);
    bool tall = IsTall(run.size);
    for (uint32_t i = 0; i < run.count; ++i) {
        for (uint32_t y = 0; y < height; ++y) {
            uint16_t bits = GlyphRow(font, run.glyphs[i], tall ? y / 2 : y);
            for (uint32_t column = 0; column < kCellWidth; ++column) {
                pixels[size_t{y} * width + i * kCellWidth + column] =
                    PixelSet(bits, column) ? foreground : run.background;
            }
        }
    }
    return pixels;
}

void QueueImage(const SubtitleRun &run, uint64_t pts) {
    // Always the normal width, even for a wide run, to match the layout RunPixels fills; run.width
    // serves the extent only.
    uint32_t width = kCellWidth * run.count;
    uint32_t height = IsTall(run.size) ? kDoubleRowHeight : kRowHeight;
    std::vector<uint8_t> pixels = RunPixels(run, width, height);
    CaptionPaletteEntry *palette = nullptr;
    module_GetPalette(&palette, nullptr);
    // Holds a bare pointer into the vector, which must outlive the conversion.
    SubtitleImageSource source{pixels.data(), width, height, 8, palette};
    SubtitleDisplayItem item{};
    if (subtitleBitmapToPng(&source, &item.m_pbImage, &item.m_dwImageSize) != 0) {
        // Leaves a pending erase set, so the next image that succeeds carries it.
        return;
    }
    display::SetItemPts(&item, pts);
    item.m_dwTimeoutMs = kSubtitleDisplayMs;
    item.m_wX = static_cast<uint16_t>(run.x + kSubtitleLeft);
    // Normal size is lowered by 23, the other three sizes by 21: a run at y 400 lands at 423 or
    // 421.
    item.m_wY = static_cast<uint16_t>(
        run.y + (run.size == kNormalSize ? kSubtitleTopNormal : kSubtitleTopDoubleHeight));
    item.m_wDisplayWidth = kDisplayWidth;
    item.m_wDisplayHeight = kDisplayHeight;
    item.m_bPending = 1;
    // Only the first image after an erasing header carries the flag; it is reset at once so that
    // later images do not repeat it.
    item.m_bClear = g_erasePending ? 1 : 0;
    g_erasePending = false;
    DisplayItem_Put(&item);
}

} // namespace

void SelectSubtitleSet(uint32_t national) {
    g_set = national < kNoNationalSet ? national : kEnglishSet;
}

bool DrawSubtitleRow(const uint8_t *unit, uint64_t pts) {
    UnitAddress address{};
    // Rejects packets beyond the cached rows before their number is used as a row in the cache.
    if (!DecodeAddress(unit, &address) || address.packet >= kCachedRows) {
        return false;
    }
    uint32_t row = address.packet;
    RowChange change = StoreRow(row, unit);
    if (!change.changed) {
        return false;
    }
    uint32_t scanFrom = kRowScanFrom;
    if (row == kHeaderRow) {
        scanFrom = kHeaderScanFrom;
        PageHeader header{};
        // Only ever sets the flag. A later header without the erase bit does not cancel an erase
        // still waiting for its image.
        if (DecodeHeader(unit, &header) && header.erasePage) {
            g_erasePending = true;
        }
    }
    RowScanner scanner(row, g_set);
    scanner.Scan(unit, scanFrom);
    const std::vector<SubtitleRun> &runs = scanner.Runs();
    RowExtent extent = ExtentOf(runs);
    bool uncovered = !Covers(extent, change.previous);
    // The band is cleared only when the new runs replace a row and leave part of its old extent
    // showing. New runs from 40 to 140 over old ones from 20 to 140 need it; the reverse does not.
    // A pending erase makes it unnecessary.
    if (!runs.empty() && !g_erasePending && change.replaces && uncovered) {
        ClearBand(row);
    }
    // Stored even when empty, as the next change of this row is compared with it.
    StoreExtent(row, extent);
    for (const SubtitleRun &run : runs) {
        QueueImage(run, pts);
    }
    return true;
}

} // namespace tavello::caption::teletext
