// State and transfers of the virtual stick's USB device.
#include "virtual_stick_device.h"

#include "clock_move_watch.h"
#include "clock_wait.h"
#include "device_change_notice.h"
#include "mpegts/ts_packet.h"
#include "stick_identity.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <thread>
#include <utility>

namespace tavello::vstick {

namespace {

constexpr uint32_t kPacketsPerRead = 256;

// The result points into the configuration. config_ is const for the device's whole life, so lock
// and replaceStream may search it before they take mutex_.
const MultiplexConfig *findMultiplex(const VirtualStickConfig &config, uint32_t frequencyKhz) {
    auto found = std::find_if(
        config.multiplexes.begin(), config.multiplexes.end(),
        [frequencyKhz](const MultiplexConfig &mux) { return mux.frequencyKhz == frequencyKhz; });
    return found != config.multiplexes.end() ? &*found : nullptr;
}

const PlpConfig *findPlp(const MultiplexConfig &mux, int plpId) {
    // front() requires that the multiplex has at least one PLP.
    if (plpId == kAnyPlp) {
        return &mux.plps.front();
    }
    auto found = std::find_if(mux.plps.begin(), mux.plps.end(),
                              [plpId](const PlpConfig &plp) { return plp.id == plpId; });
    return found != mux.plps.end() ? &*found : nullptr;
}

} // namespace

std::shared_ptr<VirtualStickDevice> VirtualStickDevice::create(VirtualStickConfig config) {
    return std::shared_ptr<VirtualStickDevice>(new VirtualStickDevice(std::move(config)));
}

// The callback takes mutex_ before it notifies, so the clock must not be moved by a thread that
// already holds that mutex.
VirtualStickDevice::VirtualStickDevice(VirtualStickConfig config)
    : config_(std::move(config)), clockMoves_(std::make_unique<os::ClockMoveWatch>([this] {
          Lock held(mutex_);
          changed(held);
      })) {}

// Defined here because ClockMoveWatch is only forward-declared in the header, and unique_ptr needs
// the full type to delete it.
VirtualStickDevice::~VirtualStickDevice() = default;

void VirtualStickDevice::plug() {
    std::lock_guard<std::mutex> commands(commandLock_);
    uint64_t episode = 0;
    {
        // episode_ changes only under the command lock, so the number read here still holds in
        // appear. A plug during a reset's absence brings the device back at once.
        Lock held(mutex_);
        episode = episode_;
    }
    appear(episode);
}

void VirtualStickDevice::unplug() {
    std::lock_guard<std::mutex> commands(commandLock_);
    if (vanish() != 0) {
        desktop::raiseDeviceChange();
        return;
    }
    // Pulled out while away after a reset: it does not come back.
    Lock held(mutex_);
    ++episode_;
}

// Unlike restart, it raises no device-change notice when the device leaves; the one from appear
// follows on its return. Does nothing while the device is away.
void VirtualStickDevice::reset() {
    std::lock_guard<std::mutex> commands(commandLock_);
    uint64_t episode = vanish();
    if (episode != 0) {
        comeBackLater(episode);
    }
}

void VirtualStickDevice::restart() {
    std::lock_guard<std::mutex> commands(commandLock_);
    uint64_t episode = vanish();
    if (episode != 0) {
        desktop::raiseDeviceChange();
        comeBackLater(episode);
    }
}

void VirtualStickDevice::failNextWrite() {
    Lock held(mutex_);
    failNextWrite_ = true;
}

void VirtualStickDevice::stallNextWrite() {
    Lock held(mutex_);
    stallNextWrite_ = true;
}

bool VirtualStickDevice::lock(uint32_t frequencyKhz, int plpId) {
    const MultiplexConfig *mux = findMultiplex(config_, frequencyKhz);
    const PlpConfig *plp = mux != nullptr ? findPlp(*mux, plpId) : nullptr;
    Lock held(mutex_);
    // Loaded under mutex_ because streamFile and streamPath use maps shared with replaceStream. If
    // it fails, whatever was playing goes on unchanged.
    std::shared_ptr<const TsLoopFile> file =
        plp != nullptr ? streamFile(streamPath(frequencyKhz, *plp)) : nullptr;
    if (file == nullptr) {
        return false;
    }
    playout_.start(std::move(file), mux->bitrate, mux->injectTime ? &mux->time : nullptr,
                   clockNowMs());
    // Keeps the PLP's real id, not the argument, so that a lock made with kAnyPlp still matches
    // the key built in replaceStream.
    playing_ = std::make_pair(frequencyKhz, plp->id);
    changed(held);
    return true;
}

void VirtualStickDevice::unlock() {
    Lock held(mutex_);
    playout_.stop();
    playing_.reset();
    changed(held);
}

bool VirtualStickDevice::replaceStream(uint32_t frequencyKhz, int plpId,
                                       const std::string &tsPath) {
    const MultiplexConfig *mux = findMultiplex(config_, frequencyKhz);
    const PlpConfig *plp = mux != nullptr ? findPlp(*mux, plpId) : nullptr;
    Lock held(mutex_);
    // Loaded before anything is recorded, so an unreadable file leaves the earlier choice in
    // place.
    std::shared_ptr<const TsLoopFile> file = plp != nullptr ? streamFile(tsPath) : nullptr;
    if (file == nullptr) {
        return false;
    }
    const auto key = std::make_pair(frequencyKhz, plp->id);
    replacedStreams_[key] = tsPath;
    // With nothing playing, playing_ is empty and compares unequal; the new path then takes effect
    // at the next lock.
    if (playing_ == key) {
        playout_.replaceAtLoopPoint(std::move(file));
    }
    return true;
}

// The device does not own the module, which must outlive its use here. Attaching does not call
// plugged on a device that is already present, so attach before plugging in.
void VirtualStickDevice::attachModule(CiModule *module) {
    Lock held(mutex_);
    module_ = module;
}

std::vector<std::vector<uint8_t>> VirtualStickDevice::outTransfers() const {
    Lock held(mutex_);
    return outTransfers_;
}

uint64_t VirtualStickDevice::transferCount(int endpoint) const {
    Lock held(mutex_);
    auto found = transferCounts_.find(endpoint);
    return found != transferCounts_.end() ? found->second : 0;
}

uint32_t VirtualStickDevice::enumeration() const {
    Lock held(mutex_);
    return present_ ? enumeration_ : 0;
}

// Keeps no record of a claim; it only checks that the caller's enumeration is the current one.
int VirtualStickDevice::hostClaim(uint32_t enumeration) {
    Lock held(mutex_);
    return connected(held, enumeration) ? 0 : -ENODEV;
}

// Returns without waiting for the device to come back. The caller's number is dead by then, and it
// has to look for the new one.
int VirtualStickDevice::hostReset(uint32_t enumeration) {
    if (hostClaim(enumeration) != 0) {
        return -ENODEV;
    }
    reset();
    return 0;
}

int VirtualStickDevice::hostWrite(uint32_t enumeration, int endpoint, const uint8_t *data,
                                  int length, int timeoutMs) {
    const uint64_t deadline = transferDeadline(timeoutMs);
    {
        Lock held(mutex_);
        ++transferCounts_[endpoint];
    }
    if (endpoint != usb::kStickOutEndpoint || length < 0 || (data == nullptr && length > 0)) {
        return -EINVAL;
    }
    return write(enumeration, data, length, deadline);
}

int VirtualStickDevice::hostRead(uint32_t enumeration, int endpoint, uint8_t *buffer, int length,
                                 int timeoutMs) {
    const uint64_t deadline = transferDeadline(timeoutMs);
    {
        Lock held(mutex_);
        ++transferCounts_[endpoint];
    }
    if (buffer == nullptr || length < 0) {
        return -EINVAL;
    }
    if (endpoint == usb::kStickCiInEndpoint) {
        return readCi(enumeration, buffer, length, deadline);
    }
    if (endpoint == usb::kStickTsInEndpoint) {
        return readTs(enumeration, buffer, length, deadline);
    }
    return -EINVAL;
}

void VirtualStickDevice::queueToHost(std::vector<uint8_t> spdu) {
    Lock held(mutex_);
    // Bytes queued while the device is away are dropped, and vanish empties the queue, so one
    // appearance never reads the SPDUs of an earlier one.
    if (present_) {
        toHost_.push_back(std::move(spdu));
        changed(held);
    }
}

// The unused lock parameter makes callers show that they hold mutex_. An old number fails even
// when the device is back.
bool VirtualStickDevice::connected(const Lock &, uint32_t enumeration) const {
    return present_ && enumeration == enumeration_;
}

// Under the command lock.
void VirtualStickDevice::appear(uint64_t expectedEpisode) {
    CiModule *attached = nullptr;
    {
        Lock held(mutex_);
        // Plugging in makes the episode 1 and a reset makes it 2, which the pending return
        // expects. Another plug makes it 3, so that return finds a mismatch and does nothing.
        if (present_ || episode_ != expectedEpisode) {
            return;
        }
        present_ = true;
        ++enumeration_;
        ++episode_;
        // Playout goes on from the present time, so the time away does not count as packets due.
        playout_.resumeAt(clockNowMs());
        attached = module_;
        changed(held);
    }
    // Called after mutex_ is released: the module receives this device and may call queueToHost,
    // which takes the same mutex and would deadlock.
    if (attached != nullptr) {
        attached->plugged(*this);
    }
    desktop::raiseDeviceChange();
}

// Under the command lock. The episode that began, or 0 when the device was
// away already.
uint64_t VirtualStickDevice::vanish() {
    CiModule *attached = nullptr;
    uint64_t episode = 0;
    {
        Lock held(mutex_);
        if (!present_) {
            return 0;
        }
        present_ = false;
        // A present device has already been counted at least once, so the new number is never 0
        // and 0 can stand for "was away".
        episode = ++episode_;
        toHost_.clear();
        attached = module_;
        // Wakes the waiting transfers, which find the device gone and return -ENODEV.
        changed(held);
    }
    if (attached != nullptr) {
        attached->unplugged();
    }
    return episode;
}

// The return time is fixed now, and the command waits until the thread that
// brings the device back runs, so a test clock moved on meanwhile cannot
// push the return later.
void VirtualStickDevice::comeBackLater(uint64_t episode) {
    uint64_t backAtMs = clockNowMs() + config_.resetMs;
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> running = started->get_future();
    // The captured shared pointer keeps the device alive until the detached thread is done. It
    // needs an owning shared_ptr, which create provides.
    std::thread([self = shared_from_this(), episode, backAtMs, started] {
        // Must come before the command lock is taken: the command that started this thread holds
        // that lock while it waits for this signal.
        started->set_value();
        sleepUntil(backAtMs);
        std::lock_guard<std::mutex> commands(self->commandLock_);
        self->appear(episode);
    }).detach();
    running.wait();
}

// Stalled writes, CI reads and TS reads share one condition variable with different conditions, so
// all of them are woken and each checks its own.
void VirtualStickDevice::changed(const Lock &) {
    changed_.notify_all();
}

int VirtualStickDevice::write(uint32_t enumeration, const uint8_t *data, int length,
                              uint64_t deadline) {
    Lock held(mutex_);
    if (!connected(held, enumeration)) {
        return -ENODEV;
    }
    // The flag is cleared as it is read, so one write fails. It is tested after the connection, so
    // a write to an absent device does not use it up. With both flags set, the first write fails
    // and the second stalls.
    if (std::exchange(failNextWrite_, false)) {
        return -EIO;
    }
    if (std::exchange(stallNextWrite_, false)) {
        while (connected(held, enumeration) && clockNowMs() < deadline) {
            waitOnClock(held, changed_, deadline);
        }
        return connected(held, enumeration) ? -ETIMEDOUT : -ENODEV;
    }
    // Only writes that succeed are recorded; the failed and stalled ones above never reach this
    // list or the module.
    outTransfers_.emplace_back(data, data + length);
    CiModule *attached = module_;
    // Released before the call, because a module that answers at once comes back through
    // queueToHost and needs mutex_.
    held.unlock();
    if (attached != nullptr && length > 0) {
        attached->hostTransfer(data, static_cast<size_t>(length));
    }
    return length;
}

int VirtualStickDevice::readCi(uint32_t enumeration, uint8_t *buffer, int length,
                               uint64_t deadline) {
    Lock held(mutex_);
    for (;;) {
        if (!connected(held, enumeration)) {
            return -ENODEV;
        }
        // Checked before the deadline, so a queued SPDU is still delivered to a read whose time is
        // up.
        if (!toHost_.empty()) {
            std::vector<uint8_t> spdu = std::move(toHost_.front());
            toHost_.pop_front();
            // The SPDU has already left the queue, so one too long for the buffer is lost and the
            // next read gets the one after it.
            if (spdu.size() > static_cast<size_t>(length)) {
                return -EOVERFLOW;
            }
            std::copy(spdu.begin(), spdu.end(), buffer);
            return static_cast<int>(spdu.size());
        }
        if (clockNowMs() >= deadline) {
            return -ETIMEDOUT;
        }
        waitOnClock(held, changed_, deadline);
    }
}

int VirtualStickDevice::readTs(uint32_t enumeration, uint8_t *buffer, int length,
                               uint64_t deadline) {
    // Only whole packets are delivered: a buffer of 1000 bytes takes 5 packets of 188, and larger
    // buffers are capped at 256 packets.
    uint64_t wanted = std::min<uint64_t>(kPacketsPerRead, length / mpegts::kPacketSize);
    if (wanted == 0) {
        return -EOVERFLOW;
    }
    Lock held(mutex_);
    for (;;) {
        if (!connected(held, enumeration)) {
            return -ENODEV;
        }
        uint64_t now = clockNowMs();
        uint64_t due = playout_.duePackets(now);
        // A full batch goes out as soon as it is due, a partial one only at the deadline. With 256
        // wanted and 100 due by then, the read returns 100 packets, 18800 bytes.
        if (due >= wanted || (due > 0 && now >= deadline)) {
            auto count = static_cast<uint32_t>(std::min(due, wanted));
            playout_.take(buffer, count);
            return static_cast<int>(count * mpegts::kPacketSize);
        }
        if (now >= deadline) {
            return -ETIMEDOUT;
        }
        // Sleeps until the whole batch is due or the deadline comes. With nothing playing there is
        // no due time, but a lock meanwhile signals changed_ and the loop computes again.
        uint64_t wake =
            playout_.playing() ? std::min(deadline, playout_.dueTimeMs(wanted)) : deadline;
        waitOnClock(held, changed_, wake);
    }
}

// Under the state lock; each stream is read once.
const std::string &VirtualStickDevice::streamPath(uint32_t frequencyKhz,
                                                  const PlpConfig &plp) const {
    // The reference points into the map or the configuration, so use it before mutex_ is released;
    // replaceStream may overwrite the map's string.
    auto found = replacedStreams_.find(std::make_pair(frequencyKhz, plp.id));
    return found != replacedStreams_.end() ? found->second : plp.tsPath;
}

std::shared_ptr<const TsLoopFile> VirtualStickDevice::streamFile(const std::string &path) {
    auto found = streams_.find(path);
    if (found != streams_.end()) {
        return found->second;
    }
    std::shared_ptr<const TsLoopFile> file = loadTsLoopFile(path);
    // Failed loads are not kept, so a later call tries the path again. A loaded path is served
    // from memory even if the file changes afterwards.
    if (file != nullptr) {
        streams_.emplace(path, file);
    }
    return file;
}

} // namespace tavello::vstick
