#include "psisi_fuzz_support.h"

#include "ciresource/hc_resource.h"
#include "psisi.h"
#include "psisi_table_slots.h"
#include "runtime/sm.h"
#include "si/channel_list.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/zapper.h"

#include <cstdlib>
#include <vector>

namespace tavello::fuzz {

namespace {

constexpr uint16_t kOrgNetId = 1;
constexpr uint16_t kTsId = 1;
constexpr uint32_t kFrequency = 650000;

int32_t openTable(TableStart start, uint16_t pid, uint16_t tableId) {
    SM_Init();
    TunerBaseParam tuning{};
    tuning.m_dwFrequency = kFrequency;
    tuning.m_bTunerType = TUNER_TYPE_DVBT2;
    PSISI_SetCurTunerPara(&tuning);
    PSISI_SetCurOrgNetId(kOrgNetId);
    PSISI_SetCurTsId(kTsId);
    PSISI_TableInfo table{};
    if (!psisi::snapshotTable(pid, tableId, &table) && start() != 0) {
        std::abort();
    }
    if (!psisi::snapshotTable(pid, tableId, &table)) {
        std::abort();
    }
    return table.handles[0];
}

// The service the section's table id extension names, known to both lists
// as if from the PAT, so that a PMT describes it.
void addServiceOf(const uint8_t *data, size_t size) {
    if (size < 5) {
        return;
    }
    dvb_service_t service{};
    service.m_stService =
        ServiceKey{kOrgNetId,        kTsId, static_cast<uint16_t>(data[3] << 8 | data[4]),
                   TUNER_TYPE_DVBT2, 0,     kFrequency};
    CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_ORIGINAL);
    CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_MONITOR);
}

} // namespace

void RunSectionParser(SectionParser parser, TableStart start, uint16_t pid, uint16_t tableId,
                      const uint8_t *data, size_t size) {
    static const int32_t handle = openTable(start, pid, tableId);
    // An exact copy, so that a read past the input is caught.
    const std::vector<uint8_t> section(data, data + size);
    addServiceOf(data, size);
    for (uint8_t status : {PSISI_STATUS_SEARCH, PSISI_STATUS_MONITOR, PSISI_STATUS_ZAPPING}) {
        PSISI_SetPsisiTaskStatus(status);
        parser(handle, section.data(), static_cast<uint32_t>(section.size()));
    }
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    CHANNEL_FreeServiceInfoList(SER_LIST_MONITOR);
}

} // namespace tavello::fuzz

// The neighbours take nothing: the parsers' posts are copies of their own.
// The guide is never started here, so it refuses sections by itself.
extern "C" {

int SEARCH_SendCmd(uint32_t, const void *, int) {
    return 1;
}

int ZAPPER_SendMsg(uint32_t, const void *, uint32_t) {
    return 1;
}

int MONITOR_PsisiSendCmd(uint32_t, const void *, uint32_t) {
    return 1;
}

void hc_set_tune_callback(HC_TuneCallback) {}

} // extern "C"
