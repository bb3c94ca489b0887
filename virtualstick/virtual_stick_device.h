// The virtual stick as a USB device: identity, interface 0, bulk OUT 0x01
// (max packet 512), bulk IN 0x82 (the CI module's SPDUs) and 0x84 (the
// locked multiplex, paced at its bit rate). Tests plug, unplug, reset and
// break it on command; every plug, unplug and re-enumeration raises the
// platform's device-change notice. Times run on the platform clock.
#ifndef TAVELLO_VIRTUALSTICK_VIRTUAL_STICK_DEVICE_H
#define TAVELLO_VIRTUALSTICK_VIRTUAL_STICK_DEVICE_H

#include "ci_module_port.h"
#include "ts_playout.h"
#include "vstick_config.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavello::os {
class ClockMoveWatch;
}

namespace tavello::vstick {

inline constexpr uint16_t kOutMaxPacketSize = 512;
inline constexpr int kAnyPlp = -1;

class VirtualStickDevice : public CiModuleOutlet,
                           public std::enable_shared_from_this<VirtualStickDevice> {
public:
    // Starts unplugged.
    static std::shared_ptr<VirtualStickDevice> create(VirtualStickConfig config);
    ~VirtualStickDevice() override;

    // Commands of tests.
    void plug();
    // Fails every waiting transfer at once.
    void unplug();
    // Vanishes for the configured time, then enumerates again.
    void reset();
    // The stick restarts on its own (into its loader): it leaves, which the
    // platform reports as it does a removal, and enumerates again after the
    // configured time.
    void restart();
    void failNextWrite();
    // The next write waits until its time-out (or an unplug) and fails.
    void stallNextWrite();
    // Plays the multiplex's PLP (kAnyPlp: its first); false when the table
    // has no such multiplex or PLP or its stream cannot be read. The lock
    // survives resets; the stream pauses while the device is away.
    bool lock(uint32_t frequencyKhz, int plpId = kAnyPlp);
    void unlock();
    // From now on the PLP plays this stream instead of its configured one;
    // while it plays, from its next loop point. False when the table has no
    // such PLP or the stream cannot be read.
    bool replaceStream(uint32_t frequencyKhz, int plpId, const std::string &tsPath);
    // The module that gets the OUT transfers; null detaches it.
    void attachModule(CiModule *module);

    // Every OUT transfer so far, in order; zero-length packets included.
    std::vector<std::vector<uint8_t>> outTransfers() const;
    // Transfers the host tried on an endpoint, failed ones included.
    uint64_t transferCount(int endpoint) const;

    // Host side. An enumeration number names the device from one appearance
    // to the next; a transfer made under an older one fails with -ENODEV.
    // 0 while the device is away.
    uint32_t enumeration() const;
    uint16_t vendorId() const { return config_.vendorId; }
    uint16_t productId() const { return config_.productId; }
    int hostClaim(uint32_t enumeration);
    int hostReset(uint32_t enumeration);
    int hostWrite(uint32_t enumeration, int endpoint, const uint8_t *data, int length,
                  int timeoutMs);
    int hostRead(uint32_t enumeration, int endpoint, uint8_t *buffer, int length, int timeoutMs);

    // CiModuleOutlet: a later read on 0x82 returns exactly these bytes.
    void queueToHost(std::vector<uint8_t> spdu) override;

private:
    using Lock = std::unique_lock<std::mutex>;

    explicit VirtualStickDevice(VirtualStickConfig config);

    bool connected(const Lock &held, uint32_t enumeration) const;
    void appear(uint64_t expectedEpisode);
    uint64_t vanish();
    void comeBackLater(uint64_t episode);
    void changed(const Lock &held);
    // Each transfer's deadline is taken on the stick's clock before the
    // transfer is counted, so a caller that waits for the count and then
    // moves the clock always moves it past the deadline.
    int write(uint32_t enumeration, const uint8_t *data, int length, uint64_t deadlineMs);
    int readCi(uint32_t enumeration, uint8_t *buffer, int length, uint64_t deadlineMs);
    int readTs(uint32_t enumeration, uint8_t *buffer, int length, uint64_t deadlineMs);
    std::shared_ptr<const TsLoopFile> streamFile(const std::string &path);
    const std::string &streamPath(uint32_t frequencyKhz, const PlpConfig &plp) const;

    const VirtualStickConfig config_;
    // Keeps plug, unplug and re-enumeration in order, with their calls into
    // the module, without holding the state lock across those calls.
    std::mutex commandLock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool present_ = false;
    uint32_t enumeration_ = 0;
    // Counts appearances and disappearances; a pending return after a reset
    // is dropped when anything happened in between.
    uint64_t episode_ = 0;
    bool failNextWrite_ = false;
    bool stallNextWrite_ = false;
    CiModule *module_ = nullptr;
    std::deque<std::vector<uint8_t>> toHost_;
    std::vector<std::vector<uint8_t>> outTransfers_;
    std::map<int, uint64_t> transferCounts_;
    std::map<std::string, std::shared_ptr<const TsLoopFile>> streams_;
    TsPlayout playout_;
    // The PLP that plays (frequency, PLP id) and the streams put in place of
    // the configured ones.
    std::optional<std::pair<uint32_t, int>> playing_;
    std::map<std::pair<uint32_t, int>, std::string> replacedStreams_;
    // Wakes the transfers waiting on changed_ whenever a test clock moves
    // (waitOnClock). Last, so that it goes first.
    std::unique_ptr<os::ClockMoveWatch> clockMoves_;
};

} // namespace tavello::vstick

#endif
