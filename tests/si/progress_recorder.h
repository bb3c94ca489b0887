// The scan's progress records as the user interface receives them
// (EVENT_SEARCH_PROGRESS, module 2): each record is copied during the call.
// A scenario looks at the last one after every step of the test clock, so
// that look copies nothing but the last record.
#ifndef TAVELLO_TESTS_SI_PROGRESS_RECORDER_H
#define TAVELLO_TESTS_SI_PROGRESS_RECORDER_H

#include "si/search.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace tavello::test {

class ProgressRecorder {
public:
    // Registers the recorder; it lives for the rest of the process, as the
    // event task that calls it does.
    static ProgressRecorder &install();

    std::vector<SearchProgressInfo_t> records() const;
    size_t count() const;
    std::optional<SearchProgressInfo_t> last() const;

private:
    ProgressRecorder() = default;
    static void onProgress(uint32_t module, uint32_t eventId, void *context, void *payload,
                           uint32_t length);

    mutable std::mutex mutex_;
    std::vector<SearchProgressInfo_t> records_;
};

} // namespace tavello::test

#endif
