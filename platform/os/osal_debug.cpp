// Debug output: stderr behind a switch, and a hook that sees every text.
#include "osal.h"

#include <atomic>
#include <cstdarg>

namespace {

constexpr size_t kDebugTextSize = 4096; // 4095 characters and the terminator

std::atomic<bool> debugPrintEnabled{false};
std::atomic<OSAL_DebugHook> debugHook{nullptr};

} // namespace

extern "C" {

void OSAL_DebugPrint(const char *format, ...) {
    if (format == nullptr) {
        return;
    }
    char text[kDebugTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (debugPrintEnabled.load(std::memory_order_relaxed)) {
        fputs(text, stderr);
    }
    OSAL_DebugHook hook = debugHook.load(std::memory_order_acquire);
    if (hook != nullptr) {
        hook(text);
    }
}

void OSAL_SetDebugPrintEnabled(int enabled) {
    debugPrintEnabled.store(enabled != 0, std::memory_order_relaxed);
}

void OSAL_SetDebugPrintHook(OSAL_DebugHook hook) {
    debugHook.store(hook, std::memory_order_release);
}

} // extern "C"
