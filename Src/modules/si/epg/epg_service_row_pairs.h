// The values of one sdt_main_table row as (column, value) pairs, in the
// order both the insert and the rewrite of a service row name them.
// bouquet_name, stream_content, component_type and component_tag are never
// written.
#ifndef TAVELLO_SI_EPG_SERVICE_ROW_PAIRS_H
#define TAVELLO_SI_EPG_SERVICE_ROW_PAIRS_H

#include "si/epg_sdt_records.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_records.h"

namespace tavello::epg {

class ServiceRowPairs {
public:
    ServiceRowPairs(const EPG_SdtRow_t &row, uint8_t version, uint8_t scheduleVersion,
                    uint8_t pfVersion);
    ServiceRowPairs(const ServiceRowPairs &) = delete;
    ServiceRowPairs &operator=(const ServiceRowPairs &) = delete;

    const DB_FieldPair *pairs() const { return pairs_; }
    int count() const { return kCount; }

private:
    static constexpr int kCount = 14;
    db::DecimalText version_, tsId_, onId_, serviceId_, scheduleFlag_, pfFlag_, lcn_,
        scheduleVersion_, pfVersion_, runningStatus_, freeCaMode_;
    DB_FieldPair pairs_[kCount];
};

} // namespace tavello::epg

#endif
