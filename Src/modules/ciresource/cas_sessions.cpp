/*
 * Holds a fixed table of session slots, each with a session number and the CA system ids reported
 * for it. Opening claims the first unused slot, casSetCaSystems fills an open one, and closing
 * resets it to its defaults. casTargets copies a summary out, so callers work on a snapshot and
 * not on the table. Each public function holds the table's lock for nearly its whole body, so none
 * of them may call another from inside.
 */
#include "cas_sessions.h"

#include "ciresource/cas_resource.h"

#include <mutex>
#include <utility>

namespace {

struct CasSession {
    bool inUse = false;
    uint16_t ssnb = 0;
    bool informed = false;
    std::vector<uint16_t> caSystemIds;
};

struct CasSessions {
    std::mutex lock;
    CasSession entries[CAS_MAX_SESSIONS];
};

CasSessions &sessions() {
    static CasSessions *table = new CasSessions; // lives until the process ends
    return *table;
}

// The caller must hold the table's lock for as long as it uses the returned pointer. Testing inUse
// matters because a cleared slot has ssnb 0 and would otherwise match a lookup of 0.
CasSession *entryOf(CasSessions &table, uint16_t ssnb) {
    for (CasSession &entry : table.entries) {
        if (entry.inUse && entry.ssnb == ssnb) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

namespace tavello::ciresource {

void casFreeSessions() {
    CasSessions &table = sessions();
    const std::lock_guard<std::mutex> guard(table.lock);
    for (CasSession &entry : table.entries) {
        entry = CasSession{};
    }
}

bool casOpenSession(uint16_t ssnb) {
    CasSessions &table = sessions();
    const std::lock_guard<std::mutex> guard(table.lock);
    for (CasSession &entry : table.entries) {
        if (!entry.inUse) {
            entry = CasSession{};
            entry.inUse = true;
            entry.ssnb = ssnb;
            return true;
        }
    }
    return false;
}

void casCloseSession(uint16_t ssnb) {
    CasSessions &table = sessions();
    const std::lock_guard<std::mutex> guard(table.lock);
    if (CasSession *entry = entryOf(table, ssnb)) {
        *entry = CasSession{};
    }
}

bool casSetCaSystems(uint16_t ssnb, std::vector<uint16_t> caSystemIds) {
    CasSessions &table = sessions();
    const std::lock_guard<std::mutex> guard(table.lock);
    CasSession *entry = entryOf(table, ssnb);
    if (entry == nullptr) {
        return false;
    }
    entry->caSystemIds = std::move(caSystemIds);
    entry->informed = true;
    return true;
}

std::vector<CaPmtTarget> casTargets() {
    CasSessions &table = sessions();
    const std::lock_guard<std::mutex> guard(table.lock);
    std::vector<CaPmtTarget> targets;
    for (const CasSession &entry : table.entries) {
        if (entry.inUse) {
            // A session with no report yet, or with an empty one, is still listed, but with
            // descrambles false.
            targets.push_back({entry.ssnb, entry.informed && !entry.caSystemIds.empty()});
        }
    }
    return targets;
}

} // namespace tavello::ciresource
