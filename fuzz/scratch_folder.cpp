/*
 * The first call makes the folder and registers its removal at exit; g_folder carries the path
 * from one to the other.
 */
#include "scratch_folder.h"

#include "runtime/sm.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tavello::fuzz {

namespace {

namespace fs = std::filesystem;

// Writable array, because mkdtemp replaces the six X's in place.
char g_folder[] = "/tmp/tavello-fuzz-files-XXXXXX";

void removeFolder() {
    // With an error code, a failed removal does not throw, which would terminate the process from
    // an exit handler.
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
}

} // namespace

const std::string &ScratchFolder() {
    static const std::string path = [] {
        if (mkdtemp(g_folder) == nullptr) {
            std::abort();
        }
        std::atexit(removeFolder);
        SM_Init();
        return std::string(g_folder) + "/";
    }();
    return path;
}

void PutOnlyFile(const std::string &name, const uint8_t *data, size_t size) {
    const std::string &folder = ScratchFolder();
    for (const auto &entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
    FILE *file = std::fopen((folder + name).c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file; a short write aborts.
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size)) {
        std::abort();
    }
    std::fclose(file);
}

} // namespace tavello::fuzz
