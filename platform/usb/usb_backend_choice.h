// Which USB backend the stick link uses: the one a test installed, else the
// virtual stick when TAVELLO_VIRTUAL_STICK names its configuration file, else
// libusb 0.1.
#ifndef TAVELLO_PLATFORM_USB_USB_BACKEND_CHOICE_H
#define TAVELLO_PLATFORM_USB_USB_BACKEND_CHOICE_H

#include "usb_backend.h"

namespace tavello::usb {

// Makes the virtual backend from a configuration file; null when the file
// is unusable. The virtual stick registers it, so this layer does not
// depend on it.
using VirtualBackendFactory = Backend *(*)(const char *configPath);

inline constexpr const char *kVirtualStickVariable = "TAVELLO_VIRTUAL_STICK";

// The backend in force; chosen at the first call.
Backend &currentBackend();
// Installs a backend process-wide (tests, in process); null goes back to the
// choice by environment. The caller keeps it alive while it is installed.
void setBackend(Backend *backend);
void setVirtualBackendFactory(VirtualBackendFactory factory);

} // namespace tavello::usb

#endif
