// The TDT and TOT parsers on arbitrary sections: neither has a table slot
// or a CRC check in front of it.
#include "psisi.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> section(data, data + size);
    ProcessTdtTable(0, section.data(), static_cast<uint32_t>(section.size()));
    ProcessTotTable(0, section.data(), static_cast<uint32_t>(section.size()));
    return 0;
}
