/*
 * Keeps a copy of each search progress record it is notified of, in order of arrival. The recorder
 * is the callback's context, and a mutex lets a test read the list while notifications arrive.
 */
#include "progress_recorder.h"

#include "runtime/event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tavello::test {

ProgressRecorder &ProgressRecorder::install() {
    // Never deleted, because the registered callback keeps using the pointer.
    auto *recorder = new ProgressRecorder;
    EXPECT_EQ(0, EVENT_RegisterNotifyCallback(onProgress, recorder, EVENT_MODULE_UI,
                                              EVENT_SEARCH_PROGRESS));
    return *recorder;
}

std::vector<SearchProgressInfo_t> ProgressRecorder::records() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return records_;
}

size_t ProgressRecorder::count() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return records_.size();
}

std::optional<SearchProgressInfo_t> ProgressRecorder::last() const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (records_.empty()) {
        return std::nullopt;
    }
    return records_.back();
}

void ProgressRecorder::onProgress(uint32_t, uint32_t, void *context, void *payload,
                                  uint32_t length) {
    auto *recorder = static_cast<ProgressRecorder *>(context);
    // Zeroed first, so a null or short payload leaves zeros in the rest.
    SearchProgressInfo_t record{};
    EXPECT_EQ(sizeof(record), length);
    if (payload != nullptr) {
        std::memcpy(&record, payload, std::min<size_t>(sizeof(record), length));
    }
    // Locks only for the append, after the payload is copied.
    std::lock_guard<std::mutex> guard(recorder->mutex_);
    recorder->records_.push_back(record);
}

} // namespace tavello::test
