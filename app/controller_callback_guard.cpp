#include "controller_callback_guard.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<KvController *> g_live{nullptr};
// Callbacks between their entry and their exit, let through or not yet
// decided.
std::atomic<int> g_inside{0};
// Callbacks of this thread let through and not yet left.
thread_local int t_insideHere = 0;
std::mutex g_leftLock;
std::condition_variable g_left;

void Leave() {
    {
        std::lock_guard<std::mutex> lock(g_leftLock);
        g_inside.fetch_sub(1);
    }
    g_left.notify_all();
}

} // namespace

// The entry counts itself before it looks at the live controller, and the
// end clears the live controller before it looks at the count: either the
// callback sees no controller, or the end waits for it.
ControllerCallbackGuard::ControllerCallbackGuard(void *context) {
    g_inside.fetch_add(1);
    KvController *live = g_live.load();
    if (context != nullptr && context == live) {
        m_controller = live;
        ++t_insideHere;
    } else {
        Leave();
    }
}

ControllerCallbackGuard::~ControllerCallbackGuard() {
    if (m_controller != nullptr) {
        --t_insideHere;
        Leave();
    }
}

void ControllerCallbackGuard::Open(KvController *controller) {
    g_live.store(controller);
}

void ControllerCallbackGuard::Close(KvController *controller) {
    KvController *expected = controller;
    g_live.compare_exchange_strong(expected, nullptr);
    std::unique_lock<std::mutex> lock(g_leftLock);
    g_left.wait(lock, [] { return g_inside.load() <= t_insideHere; });
}
