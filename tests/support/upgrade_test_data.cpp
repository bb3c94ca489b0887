/*
 * Builds the inputs of upgrade tests: an image on disk with the same bytes in memory to compare
 * against, and the raw bytes of a block request.
 */
#include "upgrade_test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace tavello::test {

UpgradeImage WriteUpgradeImage(const std::string &name, size_t size, uint8_t seed) {
    UpgradeImage image;
    // The process id keeps test processes running side by side apart; the same name within one
    // process overwrites the earlier file.
    image.path = ::testing::TempDir() + "upgrade-" + std::to_string(getpid()) + "-" + name;
    image.bytes.resize(size);
    for (size_t i = 0; i < size; ++i) {
        // A prime step with a slow drift: no two 4 KiB blocks are alike.
        image.bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + seed);
    }
    std::ofstream file(image.path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(image.bytes.data()),
               static_cast<std::streamsize>(size));
    return image;
}

// Length 4096 at offset 0x12000 gives 02 02 00 10 00 20 01 00.
std::vector<uint8_t> LoaderBlockRequest(uint16_t length, uint32_t offset) {
    return {2,
            2,
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(offset),
            static_cast<uint8_t>(offset >> 8),
            static_cast<uint8_t>(offset >> 16),
            static_cast<uint8_t>(offset >> 24)};
}

} // namespace tavello::test
