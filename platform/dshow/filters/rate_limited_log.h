// A log line that may come with every damaged packet of a stream: written
// at most once per interval, with the number of lines held back since.
#ifndef TAVELLO_DSHOW_FILTERS_RATE_LIMITED_LOG_H
#define TAVELLO_DSHOW_FILTERS_RATE_LIMITED_LOG_H

#include <cstdint>
#include <string>

namespace tavello::filters {

class RateLimitedLog {
public:
    static constexpr uint64_t kIntervalMs = 5000;

    // prefix: who writes, e.g. "hevc decoder".
    explicit RateLimitedLog(std::string prefix);
    // Writes "<prefix>: <what> (error <code>)" to the debug output unless a
    // line went out less than the interval ago; returns whether it did.
    bool Report(const char *what, int code);
    uint64_t Total() const { return total_; }

private:
    std::string prefix_;
    bool written_ = false;
    uint64_t lastMs_ = 0;
    uint64_t held_ = 0;
    uint64_t total_ = 0;
};

} // namespace tavello::filters

#endif
