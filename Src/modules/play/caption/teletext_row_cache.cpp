// The subtitle row cache under its guard.
#include "teletext_row_cache.h"

#include "caption_host.h"
#include "teletext_unit.h"

#include <cstring>

namespace tavello::caption::teletext {
namespace {

// A row counts as unchanged when its bytes from the address on are.
constexpr uint32_t kComparedBytes = kUnitSize - kAddressOffset;

struct CachedRowEntry {
    uint8_t unit[kUnitSize];
    // ClearRowCache resets only this flag; the unit and extent stay behind as stale data until the
    // row is stored again.
    bool present;
    RowExtent extent;
};

CaptionSemaphore g_guard = nullptr;
CachedRowEntry g_rows[kCachedRows];

} // namespace

bool CreateRowCache() {
    // A second call keeps the existing guard and succeeds. After a failure the guard is null
    // again, so a later call can retry.
    if (g_guard == nullptr && host::SemaphoreCreate(1, &g_guard) != 0) {
        g_guard = nullptr;
        return false;
    }
    return true;
}

void ClearRowCache() {
    host::Lock lock(g_guard);
    for (CachedRowEntry &entry : g_rows) {
        entry.present = false;
    }
}

RowChange StoreRow(uint32_t row, const uint8_t *unit) {
    RowChange change{false, false, {0, 0}};
    if (row >= kCachedRows) {
        return change;
    }
    host::Lock lock(g_guard);
    CachedRowEntry &entry = g_rows[row];
    if (entry.present &&
        std::memcmp(entry.unit + kAddressOffset, unit + kAddressOffset, kComparedBytes) == 0) {
        return change;
    }
    change.changed = true;
    change.replaces = entry.present;
    // Still the extent of the row being replaced, since the new one arrives separately through
    // StoreExtent. It is meaningful only when replaces is true.
    change.previous = entry.extent;
    std::memcpy(entry.unit, unit, kUnitSize);
    entry.present = true;
    return change;
}

void StoreExtent(uint32_t row, RowExtent extent) {
    if (row >= kCachedRows) {
        return;
    }
    host::Lock lock(g_guard);
    g_rows[row].extent = extent;
}

// The caller's unit must have room for kUnitSize bytes; it is left untouched when the result is
// false.
bool CachedRow(uint32_t row, uint8_t *unit) {
    if (row >= kCachedRows) {
        return false;
    }
    host::Lock lock(g_guard);
    if (!g_rows[row].present) {
        return false;
    }
    std::memcpy(unit, g_rows[row].unit, kUnitSize);
    return true;
}

} // namespace tavello::caption::teletext
