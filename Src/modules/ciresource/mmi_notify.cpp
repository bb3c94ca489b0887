// The user interface's MMI callbacks. They are registered from its thread
// and called from "MmiDisplay" and "rm": the registry is read under its lock
// and each callback runs outside it.
#include "ciresource/mmi.h"

#include <mutex>

namespace {

// Holds the three callbacks, each with its context, and the display switch in one process-wide
// record under a single mutex. A setter replaces callback and context together, and a notify
// function copies the pair under the lock, releases it and then calls. A callback may therefore
// register another one without deadlock. The old callback can still be running, or about to run,
// when a setter returns, so its context must outlive that call.
template <typename Callback> struct Registered {
    Callback callback = nullptr;
    void *context = nullptr;
};

struct Registry {
    std::mutex lock;
    Registered<MMI_MenuNotifyCallback> menu;
    Registered<MMI_EnqNotifyCallback> enquiry;
    Registered<MMI_CloseNotifyCallback> close;
    bool displayEnabled = true;
};

Registry &registry() {
    // Never deleted, so a task that still notifies while the process exits finds a valid mutex.
    static Registry *callbacks = new Registry; // lives until the process ends
    return *callbacks;
}

// The member pointer selects the slot, and its type ties the callback's signature to that slot at
// compile time.
template <typename Callback>
void store(Registered<Callback> Registry::*slot, Callback callback, void *context) {
    Registry &callbacks = registry();
    const std::lock_guard<std::mutex> guard(callbacks.lock);
    callbacks.*slot = Registered<Callback>{callback, context};
}

template <typename Callback> Registered<Callback> load(Registered<Callback> Registry::*slot) {
    Registry &callbacks = registry();
    const std::lock_guard<std::mutex> guard(callbacks.lock);
    return callbacks.*slot;
}

} // namespace

extern "C" void MMI_SetMenuNotifyCallback(MMI_MenuNotifyCallback callback, void *context) {
    store(&Registry::menu, callback, context);
}

extern "C" void MMI_SetEnqNotifyCallback(MMI_EnqNotifyCallback callback, void *context) {
    store(&Registry::enquiry, callback, context);
}

extern "C" void MMI_SetCloseNotifyCallback(MMI_CloseNotifyCallback callback, void *context) {
    store(&Registry::close, callback, context);
}

extern "C" void MMI_SetDisplayEnable(int enable) {
    Registry &callbacks = registry();
    const std::lock_guard<std::mutex> guard(callbacks.lock);
    callbacks.displayEnabled = enable != 0;
}

extern "C" int MMI_NotifyMenu(const menu_t *menu) {
    Registered<MMI_MenuNotifyCallback> registered;
    {
        Registry &callbacks = registry();
        const std::lock_guard<std::mutex> guard(callbacks.lock);
        // Switch and callback are read under one lock, which is why load is not used here. The -1
        // makes the menu code send no answer, whereas the 0 for a missing callback is sent as
        // choice 0.
        if (!callbacks.displayEnabled) {
            return -1;
        }
        registered = callbacks.menu;
    }
    return registered.callback != nullptr ? registered.callback(menu, registered.context) : 0;
}

extern "C" void MMI_NotifyEnquiry(const mmiEnq_t *enquiry) {
    const Registered<MMI_EnqNotifyCallback> registered = load(&Registry::enquiry);
    if (registered.callback != nullptr) {
        // A fresh buffer on the stack for each enquiry, gone after the call, so the callback must
        // not keep the pointer.
        uint8_t answer[MMI_ANSWER_BUFFER_SIZE] = {};
        registered.callback(enquiry, answer, registered.context);
    }
}

extern "C" void MMI_NotifyClose(int flag) {
    if (flag != 0) {
        return;
    }
    const Registered<MMI_CloseNotifyCallback> registered = load(&Registry::close);
    if (registered.callback != nullptr) {
        registered.callback(registered.context);
    }
}
