// The virtual stick behind the USB backend interface, so that the stick
// link runs unchanged against it.
#ifndef TAVELLO_VIRTUALSTICK_VIRTUAL_USB_BACKEND_H
#define TAVELLO_VIRTUALSTICK_VIRTUAL_USB_BACKEND_H

#include "scripted_module.h"
#include "usb_backend.h"
#include "virtual_stick_device.h"

#include <atomic>
#include <memory>
#include <string>

namespace tavello::vstick {

class PrivateApp;
class SasScript;

class VirtualUsbBackend : public usb::Backend {
public:
    explicit VirtualUsbBackend(std::shared_ptr<VirtualStickDevice> device);

    VirtualStickDevice &device() { return *device_; }
    // The stick's private application (its upgrade model among others);
    // null unless the backend was made from a configuration file.
    PrivateApp *privateApp() const;
    // The CI module of a configuration file's stick and its scripts, so
    // that a test can record the module's side and push its messages; null
    // module and no scripts for a stick made otherwise.
    CiSessionModule *module() { return module_; }
    const ScriptedResources &resources() const { return resources_; }
    void keepModule(CiSessionModule *module, ScriptedResources resources) {
        module_ = module;
        resources_ = std::move(resources);
    }

    void init() override {}
    void scan() override {}
    bool findStick(usb::StickLocation *where) override;
    usb::DeviceHandle *open(const usb::StickLocation &where) override;
    int close(usb::DeviceHandle *handle) override;
    int claimInterface(usb::DeviceHandle *handle, int interface) override;
    int releaseInterface(usb::DeviceHandle *handle, int interface) override;
    int reset(usb::DeviceHandle *handle) override;
    int bulkWrite(usb::DeviceHandle *handle, int endpoint, const uint8_t *data, int length,
                  int timeoutMs) override;
    int bulkRead(usb::DeviceHandle *handle, int endpoint, uint8_t *buffer, int length,
                 int timeoutMs) override;
    std::string errorText() override;

private:
    int remember(int result);

    std::shared_ptr<VirtualStickDevice> device_;
    std::atomic<int> lastError_{0};
    CiSessionModule *module_ = nullptr;
    ScriptedResources resources_;
};

// The virtual stick of a configuration file: the device and its CI module,
// with the module's scripts and the stick's private application. With
// plugIn the stick is plugged in and the file's faults are played;
// otherwise it waits for device().plug(). Null, with the reason in *error,
// when the file cannot be used. Install it with usb::setBackend; it lives
// until the process ends.
VirtualUsbBackend *virtualUsbBackendFromFile(const char *configPath, bool plugIn,
                                             std::string *error);

// Lets TAVELLO_VIRTUAL_STICK=<config.json> choose the virtual stick: the
// stick of virtualUsbBackendFromFile, plugged in. The file is read here, at
// once: false, with one line naming the file, the key and what is wrong in
// *error, when the variable names a configuration that cannot be used; a
// program then ends instead of waiting for a stick that never comes.
[[nodiscard]] bool registerVirtualUsbBackend(std::string *error);
// The virtual stick the link runs on, or null on a real stick.
VirtualStickDevice *virtualStickInUse();

} // namespace tavello::vstick

#endif
