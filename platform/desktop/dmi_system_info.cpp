/*
 * Reads two small text files from the given folder and strips at most one closing line feed from
 * each.
 */
#include "dmi_system_info.h"

#include <fstream>

namespace tavello::desktop {

namespace {

// DMI texts are short; a longer file is cut here.
constexpr std::streamsize kMaxTextBytes = 4096;

std::string ReadDmiText(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    std::string text(static_cast<size_t>(kMaxTextBytes), '\0');
    file.read(text.data(), kMaxTextBytes);
    // A file shorter than the limit ends the read early; gcount() gives the bytes that really
    // came, so the zero padding is cut off.
    text.resize(static_cast<size_t>(file.gcount()));
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

} // namespace

DmiSystemInfo ReadDmiSystemInfo(const std::string &folder) {
    return {ReadDmiText(folder + "/sys_vendor"), ReadDmiText(folder + "/product_name")};
}

} // namespace tavello::desktop
