/*
 * Gathers stored-file reports in one process-wide list through a callback registered without a
 * context pointer. Constructing a StoredFileNotices empties the list and registers the callback;
 * destroying it unregisters. Because the list is shared, only one such object should live at a
 * time: a second one would clear the first one's reports.
 */
#include "stored_file_notices.h"

#include "runtime/sm_stored_file.h"

#include <algorithm>
#include <mutex>

namespace tavello::test {

namespace {

struct Reports {
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Never destroyed: a task may still report while the process ends.
Reports &reports() {
    static Reports &store = *new Reports;
    return store;
}

void collect(const char *line, void *) {
    Reports &store = reports();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.lines.emplace_back(line);
}

} // namespace

StoredFileNotices::StoredFileNotices() {
    {
        std::lock_guard<std::mutex> lock(reports().mutex);
        reports().lines.clear();
    }
    SM_SetStoredFileNoticeCallback(collect, nullptr);
}

StoredFileNotices::~StoredFileNotices() {
    SM_SetStoredFileNoticeCallback(nullptr, nullptr);
}

std::vector<std::string> StoredFileNotices::lines() const {
    std::lock_guard<std::mutex> lock(reports().mutex);
    return reports().lines;
}

size_t StoredFileNotices::count(const std::vector<std::string> &texts) const {
    const std::vector<std::string> all = lines();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const std::string &line) {
        // Order and overlap of the texts do not matter; with no texts, each report counts.
        return std::all_of(texts.begin(), texts.end(), [&](const std::string &text) {
            return line.find(text) != std::string::npos;
        });
    }));
}

} // namespace tavello::test
