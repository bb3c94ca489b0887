// Process-wide settings of the playback graph: hardware acceleration, the
// aspect-ratio mode and the notification callback.
#include "graph/direct_show.h"

#include <atomic>

namespace {

// Keeps the playback graph's process-wide settings in atomics, so threads can read and write each
// value without a lock.
std::atomic<uint8_t> g_hardwareAcceleration{0};
std::atomic<int> g_aspectRatioMode{0};
std::atomic<PlayNotifyCallback> g_notifyCallback{nullptr};
std::atomic<void *> g_notifyContext{nullptr};

} // namespace

uint8_t GraphHardwareAcceleration() {
    return g_hardwareAcceleration.load();
}

void SetGraphHardwareAcceleration(uint8_t flag) {
    g_hardwareAcceleration.store(flag);
}

int GraphAspectRatioMode() {
    return g_aspectRatioMode.load();
}

void SetGraphAspectRatioMode(int mode) {
    g_aspectRatioMode.store(mode);
}

PlayNotifyCallback GraphNotifyCallback(void **context) {
    *context = g_notifyContext.load();
    return g_notifyCallback.load();
}

extern "C" int SetPlayNotifyCallback(PlayNotifyCallback callback, void *context) {
    // A null callback changes nothing: the earlier callback and its context stay registered.
    if (callback != nullptr) {
        g_notifyContext.store(context);
        g_notifyCallback.store(callback);
    }
    return 0;
}

extern "C" int SetHardwareAcceleration(uint8_t flag) {
    // The exchange stores the flag and yields the old value in one step: going from 0 to 1 returns
    // 1, and setting 1 again returns 0.
    return g_hardwareAcceleration.exchange(flag) != flag ? 1 : 0;
}
