// Records the stored-file reports (damaged or unsaved files) as the user
// interface receives them through its notice callback.
#ifndef TAVELLO_TEST_SUPPORT_STORED_FILE_NOTICES_H
#define TAVELLO_TEST_SUPPORT_STORED_FILE_NOTICES_H

#include <string>
#include <vector>

namespace tavello::test {

class StoredFileNotices {
public:
    // Registers the callback and starts with no reports.
    StoredFileNotices();
    // Removes the callback.
    ~StoredFileNotices();
    StoredFileNotices(const StoredFileNotices &) = delete;
    StoredFileNotices &operator=(const StoredFileNotices &) = delete;

    std::vector<std::string> lines() const;
    // Reports that contain all the texts.
    size_t count(const std::vector<std::string> &texts) const;
};

} // namespace tavello::test

#endif
