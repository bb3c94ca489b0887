// The source filter's read hook.
#include "stick/link/ts_data_source.h"

#include <atomic>

namespace {
// Empty until a first hook is set; since null is refused, a hook can later be replaced but never
// removed.
std::atomic<TsDataHook> g_hook{nullptr};
} // namespace

extern "C" int TsDataSourceSetHook(TsDataHook hook) {
    if (hook == nullptr) {
        return -1;
    }
    g_hook.store(hook);
    return 0;
}

extern "C" int TsDataSourceRead(uint32_t *length, uint8_t *buffer) {
    // Loaded once, so the pointer tested is the one called even if another thread replaces the
    // hook.
    TsDataHook hook = g_hook.load();
    if (hook != nullptr) {
        return hook(length, buffer);
    }
    if (length != nullptr) {
        *length = 0;
    }
    return -1;
}
