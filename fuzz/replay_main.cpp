// Runs a fuzz target's input function over corpus files, so that a corpus
// replays under the test build's sanitizers without libFuzzer. Each argument
// is a file or a folder (every file in it and below).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Paths = std::vector<std::filesystem::path>;

// The files the argument names, sorted; empty when there are none.
Paths FilesOf(const std::filesystem::path &argument) {
    Paths files;
    std::error_code error;
    if (std::filesystem::is_regular_file(argument, error)) {
        files.push_back(argument);
        return files;
    }
    for (const auto &entry : std::filesystem::recursive_directory_iterator(argument, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    if (error) {
        files.clear();
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus file or folder>...\n", argv[0]);
        return 2;
    }
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        Paths files = FilesOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "no corpus in %s\n", argv[i]);
            return 1;
        }
        for (const auto &file : files) {
            Replay(file);
        }
        replayed += files.size();
    }
    std::printf("replayed %zu inputs\n", replayed);
    return 0;
}
