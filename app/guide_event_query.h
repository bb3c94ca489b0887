// The guide's event query for one service: every event of the schedule
// tables with its short-event data (start, duration, name), on the calling
// thread. The result is freed when the query object goes.
#ifndef TAVELLO_APP_GUIDE_EVENT_QUERY_H
#define TAVELLO_APP_GUIDE_EVENT_QUERY_H

#include "si/dvb_service.h"
#include "si/epg_query.h"

#include <cstdint>

class GuideEventQuery {
public:
    explicit GuideEventQuery(const ServiceKey &key);
    ~GuideEventQuery();
    GuideEventQuery(const GuideEventQuery &) = delete;
    GuideEventQuery &operator=(const GuideEventQuery &) = delete;

    // EPG_QueryEvents' answer: 0 rows (or none), -2 no matching row, any
    // other value a failure (guide not ready, file busy, no memory).
    int Result() const { return m_nResult; }
    // The guide answered: the service's events are the rows (maybe none).
    bool Answered() const { return m_nResult == 0 || m_nResult == -2; }
    bool HasBlock() const { return m_stOutput.m_dwBlockCount > 0 && m_stOutput.m_pstBlocks; }

    struct Event {
        int64_t start;
        uint32_t duration;
        const char *name;
        uint8_t nameLength;
    };
    // Calls visit(const Event &) for every row that carries a short event.
    template <typename Visit> void ForEachEvent(Visit visit) const;

private:
    const EPG_SingleEvent_t *Rows(uint32_t *count) const;

    EPG_OutputEvent m_stOutput{};
    int m_nResult = -1;
};

template <typename Visit> void GuideEventQuery::ForEachEvent(Visit visit) const {
    uint32_t count = 0;
    const EPG_SingleEvent_t *rows = Rows(&count);
    for (uint32_t r = 0; rows != nullptr && r < count; ++r) {
        const EPG_SingleEvent_t &row = rows[r];
        const auto *item = static_cast<const EPG_ShortEvent_t *>(row.m_pItem);
        // Guide times are 32-bit; anything larger is no event of the
        // broadcast.
        if (item == nullptr || row.m_dwItemKind != EPG_ITEM_SHORT_EVENT ||
            row.m_qwStartTime > UINT32_MAX) {
            continue;
        }
        visit(Event{static_cast<int64_t>(row.m_qwStartTime), row.m_dwDuration, item->m_acEventName,
                    item->m_bEventNameLen});
    }
}

#endif
