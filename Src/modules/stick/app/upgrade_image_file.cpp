/*
 * Reads one block of an image file in a single open, seek, read and close, and reports which of
 * these steps failed.
 */
#include "upgrade_image_file.h"

#include <cerrno>
#include <cstdio>

namespace tavello::upgrade {

BlockReadResult readImageBlock(const char *path, uint32_t offset, uint8_t *block, uint32_t length) {
    errno = 0;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return {BlockRead::OpenFailed, errno, 0};
    }
    BlockReadResult result{BlockRead::Read, 0, length};
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        result = {BlockRead::SeekFailed, errno, 0};
    } else {
        const size_t read = std::fread(block, 1, length, file);
        if (read != length) {
            // The stream's error flag tells a read error from a file that ends inside the block,
            // which reports error 0 with the bytes found.
            result = {BlockRead::ShortRead, std::ferror(file) != 0 ? errno : 0,
                      static_cast<uint32_t>(read)};
        }
    }
    std::fclose(file);
    return result;
}

} // namespace tavello::upgrade
