/*
 * Keeps one atomic flag for all threads, stored as 0 or 1, initially 0.
 */
#include "epg_init_flag.h"

#include <atomic>

namespace {

std::atomic<int> initialised{0};

} // namespace

extern "C" int EPG_IsInitialised(void) {
    return initialised.load();
}

extern "C" void EPG_SetInitialised(int value) {
    initialised.store(value != 0 ? 1 : 0);
}
