// Which controller the receiver's callbacks may reach, and how many of them
// are inside it. The receiver keeps a controller's registrations after the
// controller has gone: a callback enters through a guard, which lets it
// through only for the live controller, and the controller's end waits
// until every callback let through has left.
#ifndef TAVELLO_APP_CONTROLLER_CALLBACK_GUARD_H
#define TAVELLO_APP_CONTROLLER_CALLBACK_GUARD_H

class KvController;

class ControllerCallbackGuard {
public:
    // Lets the callback through when context is the live controller.
    explicit ControllerCallbackGuard(void *context);
    ~ControllerCallbackGuard();
    ControllerCallbackGuard(const ControllerCallbackGuard &) = delete;
    ControllerCallbackGuard &operator=(const ControllerCallbackGuard &) = delete;

    // The live controller, or null when the callback must return at once.
    KvController *Controller() const { return m_controller; }

    // The controller's start: callbacks with it as context are let through.
    static void Open(KvController *controller);
    // The controller's end: nothing is let through any more; returns once
    // every callback let through has left, but for those of the calling
    // thread (a callback whose slot ends the controller).
    static void Close(KvController *controller);

private:
    KvController *m_controller = nullptr;
};

#endif
