// Keeps the system and the display awake while the player runs: a logind
// inhibitor lock ("sleep:idle", mode "block") taken on the system bus. The
// lock lasts as long as its file descriptor stays open, so it is held until
// released or the process ends. Where no system bus or no logind can be
// reached nothing is held and nothing else happens.
#ifndef TAVELLO_PLATFORM_DESKTOP_KEEP_AWAKE_H
#define TAVELLO_PLATFORM_DESKTOP_KEEP_AWAKE_H

namespace tavello::desktop {

class KeepAwake {
public:
    KeepAwake() = default;
    // Lets go of a lock still held.
    ~KeepAwake();

    KeepAwake(const KeepAwake &) = delete;
    KeepAwake &operator=(const KeepAwake &) = delete;

    // on: takes the lock unless it is held; off: lets go of it. Returns
    // whether the lock is held afterwards. Blocks for the bus call; needs a
    // QCoreApplication.
    bool Set(bool on);
    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

} // namespace tavello::desktop

#endif
