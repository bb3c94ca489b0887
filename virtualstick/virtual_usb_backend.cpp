// Handles of the virtual backend name the device's enumeration they were
// opened under; after a reset or an unplug they are dead, as on Linux.
#include "virtual_usb_backend.h"

#include "fault_schedule.h"
#include "module_script_sas.h"
#include "osal.h"
#include "scripted_module.h"
#include "stick_identity.h"
#include "usb_backend_choice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tavello::vstick {

namespace {

constexpr const char *kVirtualBus = "001";

// Holds only the number, not the device, so a handle may outlive the appearance it was opened
// under; its transfers then fail with -ENODEV.
struct VirtualHandle : usb::DeviceHandle {
    explicit VirtualHandle(uint32_t opened) : enumeration(opened) {}
    uint32_t enumeration;
};

uint32_t enumerationOf(usb::DeviceHandle *handle) {
    // The cast is unchecked, so the handle must be one that open of this backend returned.
    return static_cast<VirtualHandle *>(handle)->enumeration;
}

// The factory given to the USB layer. A bad configuration is printed and yields null; otherwise
// the stick comes back already plugged in.
usb::Backend *backendFromConfig(const char *configPath) {
    std::string error;
    VirtualUsbBackend *backend = virtualUsbBackendFromFile(configPath, true, &error);
    if (backend == nullptr) {
        OSAL_DebugPrint("virtual stick: %s\n", error.c_str());
    }
    return backend;
}

} // namespace

VirtualUsbBackend::VirtualUsbBackend(std::shared_ptr<VirtualStickDevice> device)
    : device_(std::move(device)) {}

PrivateApp *VirtualUsbBackend::privateApp() const {
    return resources_.sas ? &resources_.sas->app() : nullptr;
}

bool VirtualUsbBackend::findStick(usb::StickLocation *where) {
    // Read once, so the check for 0 and the device name below rest on the same number even if the
    // stick leaves meanwhile.
    uint32_t enumeration = device_->enumeration();
    if (enumeration == 0) {
        return false;
    }
    where->bus = kVirtualBus;
    where->device = std::to_string(enumeration);
    where->vendorId = device_->vendorId();
    where->productId = device_->productId();
    where->outPacketSize = kOutMaxPacketSize;
    return true;
}

usb::DeviceHandle *VirtualUsbBackend::open(const usb::StickLocation &where) {
    uint32_t enumeration = device_->enumeration();
    // A location found before a reset no longer opens: it says "1" while the stick has come back
    // as "2".
    if (enumeration == 0 || where.bus != kVirtualBus ||
        where.device != std::to_string(enumeration)) {
        remember(-ENODEV);
        return nullptr;
    }
    return new VirtualHandle(enumeration);
}

int VirtualUsbBackend::close(usb::DeviceHandle *handle) {
    // Does not ask the device, so a handle whose enumeration is gone can still be closed.
    delete handle;
    return 0;
}

int VirtualUsbBackend::claimInterface(usb::DeviceHandle *handle, int interface) {
    return remember(interface == usb::kStickInterface ? device_->hostClaim(enumerationOf(handle))
                                                      : -EINVAL);
}

int VirtualUsbBackend::releaseInterface(usb::DeviceHandle *handle, int interface) {
    // No claim is stored, so there is nothing to undo. The same check gives -ENODEV for a dead
    // handle and -EINVAL for another interface.
    return claimInterface(handle, interface);
}

int VirtualUsbBackend::reset(usb::DeviceHandle *handle) {
    return remember(device_->hostReset(enumerationOf(handle)));
}

int VirtualUsbBackend::bulkWrite(usb::DeviceHandle *handle, int endpoint, const uint8_t *data,
                                 int length, int timeoutMs) {
    return remember(device_->hostWrite(enumerationOf(handle), endpoint, data, length, timeoutMs));
}

int VirtualUsbBackend::bulkRead(usb::DeviceHandle *handle, int endpoint, uint8_t *buffer,
                                int length, int timeoutMs) {
    return remember(device_->hostRead(enumerationOf(handle), endpoint, buffer, length, timeoutMs));
}

std::string VirtualUsbBackend::errorText() {
    // Gives the text of the last failure, even if calls have succeeded since.
    return std::strerror(lastError_.load());
}

// Passes the result through and keeps a failure as a positive errno value, as strerror expects:
// -ENODEV is stored as ENODEV. Byte counts and 0 leave the stored error alone.
int VirtualUsbBackend::remember(int result) {
    if (result < 0) {
        lastError_ = -result;
    }
    return result;
}

VirtualUsbBackend *virtualUsbBackendFromFile(const char *configPath, bool plugIn,
                                             std::string *error) {
    std::optional<VirtualStickConfig> config = loadVirtualStickConfig(configPath, error);
    std::optional<ModuleScriptConfig> moduleConfig;
    // The module's part is loaded only after the stick's, so the error text stays that of the
    // first failure. An empty moduleConfig below therefore covers both cases.
    if (config) {
        moduleConfig = loadModuleScriptConfig(configPath, error);
    }
    if (!moduleConfig) {
        return nullptr;
    }
    std::shared_ptr<VirtualStickDevice> device = VirtualStickDevice::create(*config);
    // The link's threads reach the module through the device until the
    // process ends, so the module is never freed; it keeps its scripts.
    auto *module = new CiSessionModule(moduleSessionSteps(*moduleConfig));
    ScriptedResources resources =
        installScriptedResources(*module, *moduleConfig, *config, device.get());
    // Must come before plug, since appear calls plugged only on a module that is attached by then.
    device->attachModule(module);
    // Without plugIn the configured faults are not played either; the caller gets an absent stick
    // to plug in itself.
    if (plugIn) {
        device->plug();
        playFaults(device, config->faults);
    }
    auto *backend = new VirtualUsbBackend(std::move(device));
    // Hands the scripted resources to the backend, which privateApp reads from.
    backend->keepModule(module, std::move(resources));
    return backend;
}

bool registerVirtualUsbBackend(std::string *error) {
    const char *configPath = std::getenv(usb::kVirtualStickVariable);
    if (configPath != nullptr && *configPath != '\0') {
        // Both parts are loaded here only to report a bad file early; the results are dropped and
        // backendFromConfig loads them again. An unset or empty variable is no error, and the
        // factory is registered all the same.
        if (!loadVirtualStickConfig(configPath, error) ||
            !loadModuleScriptConfig(configPath, error)) {
            return false;
        }
    }
    usb::setVirtualBackendFactory(backendFromConfig);
    return true;
}

VirtualStickDevice *virtualStickInUse() {
    // The cast gives null when the backend in use is not the virtual one. The returned device
    // still belongs to that backend.
    auto *backend = dynamic_cast<VirtualUsbBackend *>(&usb::currentBackend());
    return backend != nullptr ? &backend->device() : nullptr;
}

} // namespace tavello::vstick
