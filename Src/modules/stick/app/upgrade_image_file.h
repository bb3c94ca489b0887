// Reading one block of a downloaded upgrade image. The file is opened
// read-only for each block: a download the user may not write to serves as
// well, and nothing is held open between the loader's requests.
#ifndef TAVELLO_STICK_UPGRADE_IMAGE_FILE_H
#define TAVELLO_STICK_UPGRADE_IMAGE_FILE_H

#include <cstdint>

namespace tavello::upgrade {

enum class BlockRead {
    Read,
    OpenFailed,
    SeekFailed,
    ShortRead, // the file ends inside the block, or reading failed
};

struct BlockReadResult {
    BlockRead outcome;
    int error;          // errno of the failing call, 0 after a read
    uint32_t bytesRead; // of a short read
};

// Fills block with length bytes from offset of the file at path (UTF-8).
BlockReadResult readImageBlock(const char *path, uint32_t offset, uint8_t *block, uint32_t length);

} // namespace tavello::upgrade

#endif
