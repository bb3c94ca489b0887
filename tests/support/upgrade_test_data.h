// What stick software upgrade tests feed in: image files of the test's
// temporary folder whose bytes differ from block to block, and the loader's
// block requests.
#ifndef TAVELLO_TEST_SUPPORT_UPGRADE_TEST_DATA_H
#define TAVELLO_TEST_SUPPORT_UPGRADE_TEST_DATA_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

struct UpgradeImage {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Writes an image of size bytes; seed varies the content.
UpgradeImage WriteUpgradeImage(const std::string &name, size_t size, uint8_t seed = 0);

// Loader command 2: the block length and the offset, little-endian.
std::vector<uint8_t> LoaderBlockRequest(uint16_t length, uint32_t offset);

} // namespace tavello::test

#endif
