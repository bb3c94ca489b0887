// The process-wide choice of the USB backend.
#include "usb_backend_choice.h"

#include "libusb01_backend.h"
#include "osal.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace tavello::usb {

namespace {

std::atomic<Backend *> installedBackend{nullptr};
std::atomic<VirtualBackendFactory> virtualFactory{nullptr};

Backend *virtualBackendFromEnvironment() {
    const char *configPath = std::getenv(kVirtualStickVariable);
    // An empty variable counts as unset and gives no message; the message below is for a path that
    // led to no backend.
    if (configPath == nullptr || *configPath == '\0') {
        return nullptr;
    }
    VirtualBackendFactory factory = virtualFactory.load();
    Backend *backend = factory != nullptr ? factory(configPath) : nullptr;
    if (backend == nullptr) {
        OSAL_DebugPrint("%s=%s: no virtual stick available, using libusb\n", kVirtualStickVariable,
                        configPath);
    }
    return backend;
}

// Chosen once; lives until the process ends, as the link's threads do.
Backend &environmentBackend() {
    static Backend &backend = []() -> Backend & {
        Backend *chosen = virtualBackendFromEnvironment();
        return chosen != nullptr ? *chosen : *new Libusb01Backend;
    }();
    return backend;
}

} // namespace

Backend &currentBackend() {
    // Looked up at each call, so setBackend takes effect at the next one. The acquire pairs with
    // the release there: a thread that sees the pointer also sees the backend it points to fully
    // built.
    Backend *installed = installedBackend.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : environmentBackend();
}

void setBackend(Backend *backend) {
    installedBackend.store(backend, std::memory_order_release);
}

// Must run before the first currentBackend() that finds nothing installed: that call settles the
// environment's choice for good, and a factory registered later is not asked.
void setVirtualBackendFactory(VirtualBackendFactory factory) {
    virtualFactory.store(factory);
}

} // namespace tavello::usb
