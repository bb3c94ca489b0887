/*
 * Keeps one process-wide table of open owners, keyed by address and guarded by a single mutex. A
 * pass counts itself in when built and out when destroyed; Close first bars new passes, then
 * sleeps until the count is zero and removes the entry.
 */
#include "caption_task_gate.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

struct Gates {
    std::mutex mutex;
    std::condition_variable left;
    struct Owner {
        bool open = true;
        int inside = 0;
    };
    // Owners not yet closed, and the calls inside each.
    std::map<const void *, Owner> owners;
};

// Alive until the process ends: a late caption-task call may still ask.
Gates &TheGates() {
    static Gates *gates = new Gates;
    return *gates;
}

} // namespace

CaptionTaskGate::CaptionTaskGate(const void *owner) {
    Gates &gates = TheGates();
    std::lock_guard<std::mutex> lock(gates.mutex);
    auto found = gates.owners.find(owner);
    // An owner already closed has no entry and one being closed has open false; m_owner then stays
    // null and the destructor counts nothing out.
    if (found != gates.owners.end() && found->second.open) {
        ++found->second.inside;
        m_owner = owner;
    }
}

CaptionTaskGate::~CaptionTaskGate() {
    if (m_owner == nullptr) {
        return;
    }
    Gates &gates = TheGates();
    {
        std::lock_guard<std::mutex> lock(gates.mutex);
        --gates.owners[m_owner].inside;
    }
    gates.left.notify_all();
}

void CaptionTaskGate::Open(const void *owner) {
    Gates &gates = TheGates();
    std::lock_guard<std::mutex> lock(gates.mutex);
    gates.owners[owner] = Gates::Owner{};
}

void CaptionTaskGate::Close(const void *owner) {
    Gates &gates = TheGates();
    std::unique_lock<std::mutex> lock(gates.mutex);
    auto found = gates.owners.find(owner);
    if (found == gates.owners.end()) {
        return;
    }
    found->second.open = false;
    // The wait releases the mutex so that passes can leave; a thread still holding a pass for this
    // owner would wait for itself.
    gates.left.wait(lock, [&] { return found->second.inside == 0; });
    gates.owners.erase(found);
}
