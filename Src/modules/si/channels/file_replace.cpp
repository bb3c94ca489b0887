#include "file_replace.h"

#include <cstdio>
#include <unistd.h>

namespace tavello::si {

namespace {

bool writeAndSync(FILE *file, const uint8_t *bytes, size_t length) {
    return std::fwrite(bytes, 1, length, file) == length && std::fflush(file) == 0 &&
           fsync(fileno(file)) == 0;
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
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    std::remove(temporary.c_str());
    return false;
}

} // namespace tavello::si
