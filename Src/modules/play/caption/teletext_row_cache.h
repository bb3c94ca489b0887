// The row cache of the teletext subtitle page: the unit last drawn for each
// row 0-24 and the horizontal extent of what it showed. It is cleared from
// the main task and the user interface thread while the drawing task uses
// it, so every read, store and clear runs under its own guard, which is
// never held across a drawing call or a display-item put.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_ROW_CACHE_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_ROW_CACHE_H

#include <stdint.h>

namespace tavello::caption::teletext {

constexpr uint32_t kCachedRows = 25;

struct RowExtent {
    uint16_t x;
    uint16_t width;
};

struct RowChange {
    bool changed;  // the row differs from the cache (or was absent): draw it
    bool replaces; // a row was cached before
    RowExtent previous;
};

// Creates the guard; false when it cannot be had.
bool CreateRowCache();
void ClearRowCache();
// Compares the row's bytes from the address on with the cache and, when they
// differ, stores the row as present.
RowChange StoreRow(uint32_t row, const uint8_t *unit);
void StoreExtent(uint32_t row, RowExtent extent);
// The cached unit of the row; false when the row is absent.
bool CachedRow(uint32_t row, uint8_t *unit);

} // namespace tavello::caption::teletext

#endif
