/*
 * Runs the guide query once, in the constructor, and keeps its result code and output for the
 * object's life. Rows gives a view into that output, so row and name pointers end with the object.
 */
#include "guide_event_query.h"

#include <cstdio>

GuideEventQuery::GuideEventQuery(const ServiceKey &key) {
    // Unsigned 16-bit ids in decimal.
    char networkId[8];
    char tsId[8];
    char serviceId[8];
    // The largest id, 65535, takes five digits and the terminator, which fits the eight bytes.
    std::snprintf(networkId, sizeof(networkId), "%d", int{key.m_dwNetId});
    std::snprintf(tsId, sizeof(tsId), "%d", int{key.m_dwTsId});
    std::snprintf(serviceId, sizeof(serviceId), "%d", int{key.m_dwServiceId});
    DB_FieldPair pairs[] = {{"original_network_id", networkId, 0},
                            {"tansport_stream_id", tsId, 0},
                            {"service_id", serviceId, 0}};
    // The condition points at pairs, which point at the local buffers.
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 3, pairs};
    const EPG_EventQuery query{EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT, 0, &condition};
    m_nResult = EPG_QueryEvents(&query, &m_stOutput);
}

GuideEventQuery::~GuideEventQuery() {
    EPG_FreeOutputEvent(&m_stOutput);
}

const EPG_SingleEvent_t *GuideEventQuery::Rows(uint32_t *count) const {
    *count = 0;
    // The -2 answer ends here too: answered, but with no rows.
    if (m_nResult != 0 || !HasBlock()) {
        return nullptr;
    }
    *count = m_stOutput.m_pstBlocks[0].m_dwRowCount;
    return static_cast<const EPG_SingleEvent_t *>(m_stOutput.m_pstBlocks[0].m_pRows);
}
