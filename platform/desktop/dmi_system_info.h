// The machine's maker and model as its firmware (SMBIOS) names them, read
// from the kernel's DMI folder.
#ifndef TAVELLO_PLATFORM_DESKTOP_DMI_SYSTEM_INFO_H
#define TAVELLO_PLATFORM_DESKTOP_DMI_SYSTEM_INFO_H

#include <string>

namespace tavello::desktop {

inline constexpr const char *kDmiFolder = "/sys/class/dmi/id";

struct DmiSystemInfo {
    std::string manufacturer; // "sys_vendor"
    std::string productName;  // "product_name"
};

// Each text without its closing line feed; empty when its file is missing
// or unreadable.
DmiSystemInfo ReadDmiSystemInfo(const std::string &folder = kDmiFolder);

} // namespace tavello::desktop

#endif
