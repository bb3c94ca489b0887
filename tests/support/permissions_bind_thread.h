// File permissions that bind the calling thread even when it runs as the
// superuser: for its lifetime the thread drops CAP_DAC_OVERRIDE from its
// effective capabilities, so that a read-only folder refuses new files;
// the capability is restored at the end. Capabilities belong to a thread,
// so other threads keep theirs. For an ordinary user it changes nothing.
#ifndef TAVELLO_TEST_SUPPORT_PERMISSIONS_BIND_THREAD_H
#define TAVELLO_TEST_SUPPORT_PERMISSIONS_BIND_THREAD_H

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavello::test {

class PermissionsBindThread {
public:
    PermissionsBindThread() {
        held_ = syscall(SYS_capget, &header_, saved_) == 0;
        if (held_) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
            held_ = syscall(SYS_capset, &header_, reduced) == 0;
        }
    }
    ~PermissionsBindThread() {
        if (held_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    PermissionsBindThread(const PermissionsBindThread &) = delete;
    PermissionsBindThread &operator=(const PermissionsBindThread &) = delete;

    // False when the capabilities could not be read or changed.
    bool active() const { return held_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool held_ = false;
};

} // namespace tavello::test

#endif
