/*
 * Writes a debug line at most once every five seconds and counts the reports held back in between.
 */
#include "rate_limited_log.h"

#include "osal.h"

#include <utility>

namespace tavello::filters {

RateLimitedLog::RateLimitedLog(std::string prefix) : prefix_(std::move(prefix)) {}

bool RateLimitedLog::Report(const char *what, int code) {
    ++total_;
    uint64_t now = OSAL_GetTickCount64();
    // Without written_, a first report would be held back while the tick count is under 5000, as
    // lastMs_ starts at 0.
    if (written_ && now - lastMs_ < kIntervalMs) {
        ++held_;
        return false;
    }
    if (held_ > 0) {
        OSAL_DebugPrint("%s: %s (error %d; %llu more since the last report)\n", prefix_.c_str(),
                        what, code, static_cast<unsigned long long>(held_));
    } else {
        OSAL_DebugPrint("%s: %s (error %d)\n", prefix_.c_str(), what, code);
    }
    written_ = true;
    lastMs_ = now;
    held_ = 0;
    return true;
}

} // namespace tavello::filters
