/*
 * Remembers each distinct tuning once, with its locked flag and PLPs, and answers which PLP comes
 * next. merge adds entries, and the other methods look them up by comparing the whole tuning. The
 * stepping methods take the current PLP from the caller and keep no position of their own. Nothing
 * here locks, so one task has to own the list.
 */
#include "search_tuning_list.h"

#include <algorithm>
#include <new>

namespace tavello::search {

namespace {

// Every PLP of fresh occurs in stored, and both have as many.
bool samePlpLists(const std::vector<PSISI_T2Para_t> &stored,
                  const std::vector<PSISI_T2Para_t> &fresh) {
    // Order and status do not count: stored PLPs 1, 2 and fresh PLPs 2, 1 are the same list, so
    // merge leaves the stored statuses alone.
    if (stored.size() != fresh.size()) {
        return false;
    }
    return std::all_of(fresh.begin(), fresh.end(), [&](const PSISI_T2Para_t &plp) {
        return std::any_of(stored.begin(), stored.end(),
                           [&](const PSISI_T2Para_t &known) { return samePlp(known, plp); });
    });
}

bool isT2(const TunerBaseParam &tuning) {
    return tuning.m_bTunerType == TUNER_TYPE_DVBT2;
}

} // namespace

bool sameTuning(const TunerBaseParam &a, const TunerBaseParam &b) {
    return a.m_dwFrequency == b.m_dwFrequency && a.m_dwSecond == b.m_dwSecond &&
           a.m_dwModulation == b.m_dwModulation && a.m_bBandwidth == b.m_bBandwidth &&
           a.m_bTunerType == b.m_bTunerType;
}

// The status is left out on purpose, as it changes while the PLP stays the same.
bool samePlp(const PSISI_T2Para_t &a, const PSISI_T2Para_t &b) {
    return a.m_bPlpId == b.m_bPlpId && a.m_bProfile == b.m_bProfile;
}

// Both fields must be 0xFF; an id of 0xFF with another profile is a choice.
bool noPlpChosen(const PSISI_T2Para_t &t2) {
    return t2.m_bPlpId == kNoPlp && t2.m_bProfile == kNoPlp;
}

PSISI_T2Para_t noPlp() {
    return PSISI_T2Para_t{kNoPlp, kNoPlp, 0, 0};
}

bool TuningList::merge(const TunerBaseParam &tuning, uint8_t locked,
                       const std::vector<PSISI_T2Para_t> &plps) {
    // Copying the PLPs or growing the list may throw; the caller gets false instead of an
    // exception.
    try {
        TuningEntry *entry = find(tuning);
        if (entry == nullptr) {
            entries_.push_back(TuningEntry{tuning, locked, plps});
        } else if (!entry->plps.empty() && !plps.empty() && !samePlpLists(entry->plps, plps)) {
            // The statuses are replaced together with the PLPs.
            entry->plps = plps;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// The pointer leads into the vector, so it is valid only until the next merge or clear.
TuningEntry *TuningList::find(const TunerBaseParam &tuning) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const TuningEntry &entry) {
        return sameTuning(entry.tuning, tuning);
    });
    return found == entries_.end() ? nullptr : &*found;
}

// A non-null result is never empty, which lets the callers use front() and back() unchecked.
const std::vector<PSISI_T2Para_t> *TuningList::plpsOf(const TunerBaseParam &tuning) {
    const TuningEntry *entry = isT2(tuning) ? find(tuning) : nullptr;
    if (entry == nullptr || entry->plps.empty()) {
        return nullptr;
    }
    return &entry->plps;
}

// With PLPs 0, 1, 4: none chosen gives 0, 1 gives 4, and both 4 and an unlisted 7 give false,
// leaving *next untouched.
bool TuningList::nextPlp(const TunerBaseParam &tuning, const PSISI_T2Para_t &current,
                         PSISI_T2Para_t *next) {
    const std::vector<PSISI_T2Para_t> *plps = plpsOf(tuning);
    if (plps == nullptr) {
        return false;
    }
    if (noPlpChosen(current)) {
        *next = plps->front();
        return true;
    }
    auto at = std::find_if(plps->begin(), plps->end(),
                           [&](const PSISI_T2Para_t &plp) { return samePlp(plp, current); });
    // The end is tested first, since at + 1 may not be formed from it.
    if (at == plps->end() || at + 1 == plps->end()) {
        return false;
    }
    *next = *(at + 1);
    return true;
}

bool TuningList::samePlpOf(const TunerBaseParam &tuning, const PSISI_T2Para_t &current,
                           PSISI_T2Para_t *out) {
    const std::vector<PSISI_T2Para_t> *plps = plpsOf(tuning);
    if (plps == nullptr) {
        return false;
    }
    if (noPlpChosen(current)) {
        *out = plps->front();
        return true;
    }
    auto at = std::find_if(plps->begin(), plps->end(),
                           [&](const PSISI_T2Para_t &plp) { return samePlp(plp, current); });
    if (at == plps->end()) {
        return false;
    }
    *out = *at;
    return true;
}

// A tuning without PLPs is finished at once; otherwise only the last PLP in list order ends it.
bool TuningList::plpsFinished(const TunerBaseParam &tuning, const PSISI_T2Para_t &current) {
    const std::vector<PSISI_T2Para_t> *plps = plpsOf(tuning);
    return plps == nullptr || samePlp(plps->back(), current);
}

void TuningList::setPlpStatus(const TunerBaseParam &tuning, const PSISI_T2Para_t &current,
                              uint8_t status) {
    TuningEntry *entry = find(tuning);
    if (entry == nullptr) {
        return;
    }
    for (PSISI_T2Para_t &plp : entry->plps) {
        if (samePlp(plp, current)) {
            plp.m_bStatus = status;
        }
    }
}

// An unknown or unlocked tuning counts as failed, and so does an empty PLP list, for which none_of
// is true.
bool TuningList::allPlpsFailed(const TunerBaseParam &tuning) {
    const TuningEntry *entry = find(tuning);
    if (entry == nullptr || entry->locked == 0) {
        return true;
    }
    return std::none_of(entry->plps.begin(), entry->plps.end(),
                        [](const PSISI_T2Para_t &plp) { return plp.m_bStatus == kPlpLocked; });
}

} // namespace tavello::search
