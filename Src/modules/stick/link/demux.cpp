// The PID table of the software demultiplexer: opening and closing filters,
// and filtering one packet at a time.
//
// Collecting runs under the demux lock; callbacks run without it, so they
// may open and close filters. Each callback is looked up again just before
// it runs, and a close waits while another thread is inside a callback of
// the filter it closes, so no callback runs once its close has returned,
// except one blocked in a post to a full queue: the closing task may be
// that queue's reader, or wait for it, and would never see the callback
// end. Such a callback finishes its post after the close returned.
#include "stick/link/demux.h"

#include "mpegts/assembly.h"
#include "mpegts/section.h"
#include "mpegts/ts_packet.h"
#include "runtime/sm_queue_wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace tavello::demux {
namespace {

using mpegts::Assembly;
using mpegts::CompletedData;

enum class FilterKind : uint32_t { Free = 0, TsPacket = 1, Section = 2, Pes = 3 };

struct SectionMatch {
    uint8_t value[DEMUX_MAX_FILTER_WORDS];
    uint8_t mask[DEMUX_MAX_FILTER_WORDS];
    uint8_t crcCheck;
};

struct FilterSlot {
    FilterKind kind;
    bool running;
    Demux_FilterCallback callback;
    SectionMatch match;
    // Unique per open, so a delivery can tell whether its filter is still
    // the one it was collected for.
    uint64_t serial;
};

// The record of one PID: its filter slots and the state of the section or
// PES packet being put together from its packets.
struct PidBlock {
    Assembly assembly;
    // Which of the two the assembly holds: the kind of the PID's first
    // running section or PES filter.
    FilterKind assembled;
    FilterSlot slots[DEMUX_SLOTS_PER_PID];
};

// The demultiplexer task runs until the process ends, so what it uses is
// never destroyed: exit must not pull it from under the task.
std::mutex g_lock;
std::condition_variable &g_callbackEnded = *new std::condition_variable;
// Read without the lock to skip PIDs that have no filter.
std::atomic<PidBlock *> g_pids[mpegts::kPidCount];
uint64_t g_nextSerial = 1;

// Callbacks running right now, by filter serial and thread.
struct RunningCallback {
    uint64_t serial;
    std::thread::id thread;
    const std::atomic<bool> *waitingForQueueRoom; // the thread's flag
};
// How often a close that waits for a callback looks whether it is blocked
// on a queue (the queue cannot wake the close).
constexpr auto kBlockedCallbackPoll = std::chrono::milliseconds(5);
std::vector<RunningCallback> &g_running = *new std::vector<RunningCallback>;

// What one packet is delivered to, noted under the lock.
struct Delivery {
    int32_t handle;
    uint64_t serial;
    FilterKind kind;
    Demux_FilterCallback callback;
    SectionMatch match;
};

int32_t MakeHandle(uint16_t pid, uint32_t slot) {
    return static_cast<int32_t>(slot | (static_cast<uint32_t>(pid) << 16));
}
uint32_t SlotOf(int32_t handle) {
    return static_cast<uint32_t>(handle) & 0xFFFF;
}
uint32_t PidOf(int32_t handle) {
    return static_cast<uint32_t>(handle) >> 16;
}

void FreeBlock(uint32_t pid) {
    PidBlock *block = g_pids[pid].load(std::memory_order_relaxed);
    if (block != nullptr) {
        mpegts::DiscardBuffer(block->assembly);
        g_pids[pid].store(nullptr, std::memory_order_release);
        delete block;
    }
}

int Refuse(int32_t *handle) {
    if (handle != nullptr) {
        *handle = DEMUX_INVALID_HANDLE;
    }
    return -1;
}

int OpenFilter(uint16_t pid, FilterKind kind, Demux_FilterCallback callback,
               const SectionMatch &match, int32_t *handle) {
    if (callback == nullptr || handle == nullptr || pid >= mpegts::kPidCount) {
        return Refuse(handle);
    }
    std::lock_guard<std::mutex> lock(g_lock);
    PidBlock *block = g_pids[pid].load(std::memory_order_relaxed);
    if (block == nullptr) {
        block = new (std::nothrow) PidBlock{};
        if (block == nullptr) {
            return Refuse(handle);
        }
        g_pids[pid].store(block, std::memory_order_release);
    }
    for (uint32_t i = 0; i < DEMUX_SLOTS_PER_PID; ++i) {
        FilterSlot &slot = block->slots[i];
        if (slot.kind == FilterKind::Free) {
            mpegts::ResetAssembly(block->assembly);
            slot = FilterSlot{kind, true, callback, match, g_nextSerial++};
            *handle = MakeHandle(pid, i);
            return 0;
        }
    }
    return Refuse(handle);
}

// A callback of the filter runs on another thread and is not blocked in a
// post to a full queue.
bool OtherThreadRuns(uint64_t serial) {
    std::thread::id self = std::this_thread::get_id();
    return std::any_of(g_running.begin(), g_running.end(), [&](const RunningCallback &running) {
        return running.serial == serial && running.thread != self &&
               !running.waitingForQueueRoom->load();
    });
}

int CloseFilter(int32_t handle, FilterKind kind) {
    uint32_t pid = PidOf(handle);
    uint32_t index = SlotOf(handle);
    if (handle < 0 || index >= DEMUX_SLOTS_PER_PID || pid >= mpegts::kPidCount) {
        return -1;
    }
    std::unique_lock<std::mutex> lock(g_lock);
    PidBlock *block = g_pids[pid].load(std::memory_order_relaxed);
    if (block == nullptr || block->slots[index].kind != kind) {
        return -1;
    }
    uint64_t serial = block->slots[index].serial;
    block->slots[index] = FilterSlot{};
    bool inUse = std::any_of(std::begin(block->slots), std::end(block->slots),
                             [](const FilterSlot &slot) { return slot.kind != FilterKind::Free; });
    if (!inUse) {
        FreeBlock(pid);
    }
    // A close from inside the callback cannot wait for itself; the serial
    // check before each delivery keeps further deliveries away instead.
    while (!g_callbackEnded.wait_for(lock, kBlockedCallbackPoll,
                                     [&] { return !OtherThreadRuns(serial); })) {
    }
    return 0;
}

bool StillOpen(uint16_t pid, const Delivery &delivery) {
    PidBlock *block = g_pids[pid].load(std::memory_order_relaxed);
    if (block == nullptr) {
        return false;
    }
    const FilterSlot &slot = block->slots[SlotOf(delivery.handle)];
    return slot.running && slot.serial == delivery.serial;
}

void Deliver(uint16_t pid, const Delivery &delivery, const uint8_t *data, uint32_t length) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!StillOpen(pid, delivery)) {
            return;
        }
        g_running.push_back(
            {delivery.serial, std::this_thread::get_id(), &runtime::waitingForQueueRoom()});
    }
    delivery.callback(delivery.handle, data, length);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto self = std::find_if(g_running.begin(), g_running.end(), [&](const RunningCallback &r) {
            return r.serial == delivery.serial && r.thread == std::this_thread::get_id();
        });
        g_running.erase(self);
    }
    g_callbackEnded.notify_all();
}

bool Matches(const SectionMatch &match, const uint8_t *section, uint32_t length) {
    for (uint32_t i = 0; i < DEMUX_MAX_FILTER_WORDS; ++i) {
        if (match.mask[i] == 0) {
            continue;
        }
        if (i >= length || ((section[i] ^ match.value[i]) & match.mask[i]) != 0) {
            return false;
        }
    }
    return true;
}

// Per section: 0 not checked yet, 1 good, 2 bad; each CRC is computed once
// however many filters ask for it.
bool CrcGood(const CompletedData::Unit &unit, uint8_t &verdict) {
    if (verdict == 0) {
        verdict = Demux_Crc32(unit.data, unit.length) == 0 ? 1 : 2;
    }
    return verdict == 1;
}

void DeliverSections(uint16_t pid, const Delivery &delivery, const CompletedData &done,
                     uint8_t *crcVerdicts) {
    for (uint32_t i = 0; i < done.count; ++i) {
        const CompletedData::Unit &unit = done.units[i];
        if (!Matches(delivery.match, unit.data, unit.length)) {
            continue;
        }
        if (delivery.match.crcCheck && !CrcGood(unit, crcVerdicts[i])) {
            continue;
        }
        Deliver(pid, delivery, unit.data, unit.length);
    }
}

// Under the lock: runs the reassembly of the PID's first running section
// or PES filter and notes every running filter. Returns how many; the
// kind of the completed data goes to assembledKind.
uint32_t Collect(uint16_t pid, const uint8_t *packet, CompletedData &done, Delivery *deliveries,
                 FilterKind &assembledKind) {
    PidBlock *block = g_pids[pid].load(std::memory_order_relaxed);
    if (block == nullptr) {
        return 0;
    }
    uint32_t count = 0;
    bool assembled = false;
    for (uint32_t i = 0; i < DEMUX_SLOTS_PER_PID; ++i) {
        const FilterSlot &slot = block->slots[i];
        if (!slot.running) {
            continue;
        }
        if (!assembled && slot.kind != FilterKind::TsPacket) {
            Assembly &assembly = block->assembly;
            if (block->assembled != slot.kind) {
                // the PID changed from sections to PES
                mpegts::ResetAssembly(assembly);
                block->assembled = slot.kind;
            }
            if (slot.kind == FilterKind::Section) {
                mpegts::Filter_SectionCopyData(assembly, packet, done);
            } else {
                mpegts::Filter_PesCopyData(assembly, packet, done);
            }
            assembled = true;
            assembledKind = slot.kind;
        }
        deliveries[count++] =
            Delivery{MakeHandle(pid, i), slot.serial, slot.kind, slot.callback, slot.match};
    }
    return count;
}

SectionMatch MatchOf(const Demux_SectionFilterRequest &request) {
    SectionMatch match{};
    for (uint32_t i = 0; i < request.filterCount; ++i) {
        match.mask[i] = static_cast<uint8_t>(request.filterWords[i] >> 8);
        match.value[i] = static_cast<uint8_t>(request.filterWords[i] & 0xFF);
    }
    match.crcCheck = request.crcCheck;
    return match;
}

} // namespace
} // namespace tavello::demux

using namespace tavello::demux;
using tavello::mpegts::kPacketSize;
using tavello::mpegts::kPidCount;

extern "C" void Demux_Init(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (uint32_t pid = 0; pid < kPidCount; ++pid) {
        FreeBlock(pid);
    }
}

extern "C" void Demux_ProcessPacket(uint32_t length, const uint8_t *packet) {
    if (packet == nullptr || length < kPacketSize || packet[0] != tavello::mpegts::kSyncByte) {
        return;
    }
    uint16_t pid = tavello::mpegts::Pid(packet);
    if (g_pids[pid].load(std::memory_order_acquire) == nullptr) {
        return;
    }
    CompletedData done;
    Delivery deliveries[DEMUX_SLOTS_PER_PID];
    uint32_t count;
    FilterKind assembledKind = FilterKind::Free;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        count = Collect(pid, packet, done, deliveries, assembledKind);
    }
    uint8_t crcVerdicts[CompletedData::kMaxUnits] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const Delivery &delivery = deliveries[i];
        if (delivery.kind == FilterKind::TsPacket) {
            Deliver(pid, delivery, packet, kPacketSize);
        } else if (delivery.kind != assembledKind) {
            continue; // the PID carries the other kind of data
        } else if (delivery.kind == FilterKind::Section) {
            DeliverSections(pid, delivery, done, crcVerdicts);
        } else {
            for (uint32_t unit = 0; unit < done.count; ++unit) {
                Deliver(pid, delivery, done.units[unit].data, done.units[unit].length);
            }
        }
    }
}

extern "C" int Filter_OpenSectionFilter(const Demux_SectionFilterRequest *request,
                                        int32_t *handle) {
    if (request == nullptr || request->filterCount > DEMUX_MAX_FILTER_WORDS ||
        (request->filterCount > 0 && request->filterWords == nullptr)) {
        return Refuse(handle);
    }
    return OpenFilter(request->pid, FilterKind::Section, request->callback, MatchOf(*request),
                      handle);
}

extern "C" int Filter_OpenPesFilter(const Demux_PesFilterRequest *request, int32_t *handle) {
    if (request == nullptr) {
        return Refuse(handle);
    }
    return OpenFilter(request->pid, FilterKind::Pes, request->callback, SectionMatch{}, handle);
}

extern "C" int Filter_OpenTsFilter(const Demux_TsFilterRequest *request, int32_t *handle) {
    if (request == nullptr) {
        return Refuse(handle);
    }
    return OpenFilter(request->pid, FilterKind::TsPacket, request->callback, SectionMatch{},
                      handle);
}

extern "C" int Filter_CloseSectionFilter(int32_t handle, uint16_t /*pid: the handle holds it*/) {
    return CloseFilter(handle, FilterKind::Section);
}

extern "C" int Filter_ClosePesFilter(int32_t handle) {
    return CloseFilter(handle, FilterKind::Pes);
}

extern "C" int Filter_CloseTsFilter(int32_t handle) {
    return CloseFilter(handle, FilterKind::TsPacket);
}
