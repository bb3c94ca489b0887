// The graph manager's test switches.
#include "graph_faults.h"

#include <mutex>
#include <unordered_set>

namespace {

using tavello::dshow::GuidHash;

// A class id's presence in a set means that its fault is on; the mutex guards both sets.
struct Faults {
    std::mutex mutex;
    std::unordered_set<CLSID, GuidHash> connect;
    std::unordered_set<CLSID, GuidHash> remove;
};

// Never destroyed, like the class table.
Faults &AllFaults() {
    // The language makes this first-use initialisation thread-safe, and leaving the object
    // allocated keeps the switches usable while other statics are destroyed at exit.
    static auto *faults = new Faults;
    return *faults;
}

// The caller must hold the mutex. Switching on twice is the same as once, so a single switch-off
// is enough.
void Switch(std::unordered_set<CLSID, GuidHash> &set, REFCLSID clsid, bool on) {
    if (on) {
        set.insert(clsid);
    } else {
        set.erase(clsid);
    }
}

} // namespace

void DS_SetConnectFailure(REFCLSID clsid, bool fail) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    Switch(faults.connect, clsid, fail);
}

void DS_SetRemoveFailure(REFCLSID clsid, bool fail) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    Switch(faults.remove, clsid, fail);
}

void DS_ClearGraphFaults() {
    Faults &faults = AllFaults();
    // One lock covers both clears, so no other call here sees only one set emptied.
    std::lock_guard<std::mutex> lock(faults.mutex);
    faults.connect.clear();
    faults.remove.clear();
}

bool DS_ConnectFails(REFCLSID clsid) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    return faults.connect.count(clsid) != 0;
}

bool DS_RemoveFails(REFCLSID clsid) {
    Faults &faults = AllFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    return faults.remove.count(clsid) != 0;
}
