// The folder of the current channel list, remembered by the scan after a
// save or a load and read by the SI version monitor: guarded by its own
// lock, held by the scan while it writes the list there.
#ifndef TAVELLO_SI_SEARCH_FOLDER_H
#define TAVELLO_SI_SEARCH_FOLDER_H

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tavello::search {

class RememberedFolder {
public:
    void remember(const char *folder, uint32_t length);
    // -1 when none is remembered or it does not fit into size bytes.
    int copyTo(char *out, uint32_t size, uint32_t *length) const;
    // Runs work with the folder under the lock; nothing when none is
    // remembered.
    void withFolder(const std::function<void(const std::string &)> &work) const;

private:
    mutable std::mutex lock_;
    std::string folder_;
};

RememberedFolder &rememberedFolder();

} // namespace tavello::search

#endif
