// Menu item texts say "CP" where the module says "CI+".
#include "ciresource/mmi.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kMaxSourceBytes = 150;

} // namespace

extern "C" int CustomiseChangedText(const uint8_t *text, uint32_t length, uint8_t *output,
                                    uint32_t *size) {
    if (text == nullptr || output == nullptr || size == nullptr) {
        return -1;
    }
    const uint32_t outputSize = *size;
    std::memset(output, 0, outputSize);
    const auto *source = reinterpret_cast<const char *>(text);
    std::string result(source,
                       strnlen(source, length < kMaxSourceBytes ? length : kMaxSourceBytes));
    // A replacement that would leave the text as long as the output or
    // longer ends the replacing.
    for (size_t at = result.find("CI+"); at != std::string::npos; at = result.find("CI+", at)) {
        if (result.size() - 1 >= outputSize) {
            break;
        }
        result.replace(at, 3, "CP");
        at += 2;
    }
    const uint32_t kept =
        outputSize == 0 ? 0
                        : static_cast<uint32_t>(std::min<size_t>(result.size(), outputSize - 1));
    std::memcpy(output, result.data(), kept);
    *size = kept;
    return 0;
}
