// The scan's list of the tunings it has met: locked or not, and for a
// DVB-T2 frequency its PLPs with a status each (1 locked, 0 failed or not
// locked yet). In-memory only, owned by the task "Search".
#ifndef TAVELLO_SI_SEARCH_TUNING_LIST_H
#define TAVELLO_SI_SEARCH_TUNING_LIST_H

#include "psisi_context.h"
#include "si/tuner_base_param.h"

#include <cstdint>
#include <vector>

namespace tavello::search {

inline constexpr uint8_t kPlpFailed = 0;
inline constexpr uint8_t kPlpLocked = 1;
inline constexpr uint8_t kNoPlp = 0xFF;

struct TuningEntry {
    TunerBaseParam tuning{};
    uint8_t locked = 0;
    std::vector<PSISI_T2Para_t> plps;
};

bool sameTuning(const TunerBaseParam &a, const TunerBaseParam &b);
bool samePlp(const PSISI_T2Para_t &a, const PSISI_T2Para_t &b);
bool noPlpChosen(const PSISI_T2Para_t &t2);
PSISI_T2Para_t noPlp();

class TuningList {
public:
    // An equal entry stays, with its locked flag; its PLPs are replaced only
    // when it has some, the new ones are not empty and differ. Others are
    // appended. False when memory runs out (the list is unchanged).
    bool merge(const TunerBaseParam &tuning, uint8_t locked,
               const std::vector<PSISI_T2Para_t> &plps);
    TuningEntry *find(const TunerBaseParam &tuning);
    void clear() { entries_.clear(); }

    // The PLP after current (the first when none is chosen); false when
    // there is none.
    bool nextPlp(const TunerBaseParam &tuning, const PSISI_T2Para_t &current, PSISI_T2Para_t *next);
    // The current PLP itself (the first when none is chosen).
    bool samePlpOf(const TunerBaseParam &tuning, const PSISI_T2Para_t &current,
                   PSISI_T2Para_t *out);
    bool plpsFinished(const TunerBaseParam &tuning, const PSISI_T2Para_t &current);
    void setPlpStatus(const TunerBaseParam &tuning, const PSISI_T2Para_t &current, uint8_t status);
    bool allPlpsFailed(const TunerBaseParam &tuning);

private:
    const std::vector<PSISI_T2Para_t> *plpsOf(const TunerBaseParam &tuning);
    std::vector<TuningEntry> entries_;
};

} // namespace tavello::search

#endif
