#include "file_replace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace tavello::si {

namespace {

bool writeAndSync(FILE *file, const uint8_t *bytes, size_t length) {
    return std::fwrite(bytes, 1, length, file) == length && std::fflush(file) == 0 &&
           fsync(fileno(file)) == 0;
}

// A test hook: TAVELLO_TEST_SAVE_PAUSE_MS holds the written temporary file
// that long before it replaces the file, so that a test can kill the
// process inside a save. Unset (as for every user) it costs nothing.
void pauseForTests() {
    static const long pauseMs = [] {
        const char *text = std::getenv("TAVELLO_TEST_SAVE_PAUSE_MS");
        return text == nullptr ? 0L : std::strtol(text, nullptr, 10);
    }();
    if (pauseMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

} // namespace

bool replaceFileContents(const std::string &path, const uint8_t *bytes, size_t length) {
    const std::string temporary = path + ".tmp";
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = writeAndSync(file, bytes, length);
    const bool closed = std::fclose(file) == 0;
    pauseForTests();
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    std::remove(temporary.c_str());
    return false;
}

} // namespace tavello::si
