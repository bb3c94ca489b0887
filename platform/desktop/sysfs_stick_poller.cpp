// A detached polling thread; its state is shared, so stopping never waits
// for a sleep on the platform clock to end.
#include "sysfs_stick_poller.h"

#include "device_change_notice.h"
#include "osal.h"
#include "stick_product_match.h"

#include <dirent.h>
#include <fstream>
#include <mutex>
#include <thread>

namespace tavello::desktop {

namespace {

// A file that cannot be read gives an empty text, which isStickIdAttributes rejects because it
// holds no digit.
std::string readAttribute(const std::string &path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

// Owned jointly by the poller and its thread, since the thread may still be asleep when the poller
// is gone. The lock guards present and stopped; root and periodMs are set before the thread starts
// and stay unchanged.
struct PollerState {
    std::string root;
    uint32_t periodMs;
    bool present;
    std::mutex lock;
    bool stopped = false;
};

void pollUntilStopped(const std::shared_ptr<PollerState> &state) {
    for (;;) {
        OSAL_Sleep(state->periodMs);
        bool now = sysfsHasStick(state->root);
        // The scan is done before locking, so the destructor does not wait for it. The notice is
        // raised under the lock after the check of stopped, so none is raised once the destructor
        // has returned.
        std::lock_guard<std::mutex> lock(state->lock);
        if (state->stopped) {
            return;
        }
        // Starting from absent, polls that see absent, present, present, absent raise two notices.
        // A stick pulled and put back between two polls goes unnoticed.
        if (now != state->present) {
            state->present = now;
            raiseDeviceChange();
        }
    }
}

class SysfsStickPoller : public DeviceChangeSource {
public:
    explicit SysfsStickPoller(std::shared_ptr<PollerState> state) : state_(std::move(state)) {
        std::thread([state = state_] { pollUntilStopped(state); }).detach();
    }

    ~SysfsStickPoller() override {
        std::lock_guard<std::mutex> lock(state_->lock);
        state_->stopped = true;
    }

private:
    std::shared_ptr<PollerState> state_;
};

} // namespace

bool sysfsHasStick(const std::string &root) {
    DIR *folder = opendir(root.c_str());
    if (folder == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent *entry = readdir(folder)) {
        std::string device = root + "/" + entry->d_name;
        if (entry->d_name[0] != '.' &&
            isStickIdAttributes(readAttribute(device + "/idVendor").c_str(),
                                readAttribute(device + "/idProduct").c_str())) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

std::unique_ptr<DeviceChangeSource> startSysfsStickPoller(std::string root, uint32_t periodMs) {
    auto state = std::make_shared<PollerState>();
    state->root = std::move(root);
    state->periodMs = periodMs;
    // Looking once before the thread starts means that a stick already plugged in raises no
    // notice.
    state->present = sysfsHasStick(state->root);
    return std::make_unique<SysfsStickPoller>(std::move(state));
}

} // namespace tavello::desktop
