/*
 * Turns a service into a lock command, records the tuning in the PSI/SI context and then sends the
 * command to the tuner. The context is both source and target: the tuning in use is read from it
 * before the new one replaces it.
 */
#include "zapper_tuning.h"

#include "psisi_context.h"
#include "runtime/sm_trace.h"
#include "stick/app/tuner.h"

namespace tavello::zapper {

namespace {

// Fills the PLP byte and the profile byte with 0xFF, so the trace in tuneService shows 255 for
// both.
constexpr uint32_t kNoPlpChosen = 0xFFFFu << 16;

// PLP 3 with profile 1 gives 0x01030000; the low 16 bits stay zero.
uint32_t plpWord(uint8_t plpId, uint8_t profile) {
    return static_cast<uint32_t>(plpId) << 16 | static_cast<uint32_t>(profile) << 24;
}

// The second word and the bandwidth are those of the tuning in use when it
// is on the same frequency and tuner type; otherwise zero.
TunerBaseParam lockCommandFor(const dvb_service_t &service, TuningKind kind) {
    const ServiceKey &key = service.m_stService;
    TunerBaseParam tuning{};
    tuning.m_dwFrequency = key.m_dwFrqn;
    tuning.m_bTunerType = key.m_bTunerType;
    TunerBaseParam current{};
    if (PSISI_GetCurTunerPara(&current) == 0 && current.m_bTunerType == key.m_bTunerType &&
        current.m_dwFrequency == key.m_dwFrqn) {
        tuning.m_dwSecond = current.m_dwSecond;
        tuning.m_bBandwidth = current.m_bBandwidth;
    }
    tuning.m_dwModulation = kind == TuningKind::Default
                                ? kNoPlpChosen
                                : plpWord(service.m_bPlpId, service.m_bProfileType);
    return tuning;
}

} // namespace

void tuneService(const dvb_service_t &service, TuningKind kind) {
    // Must come before PSISI_SetCurTunerPara: afterwards the comparison would see the new tuning
    // and the old second word and bandwidth would be lost.
    const TunerBaseParam tuning = lockCommandFor(service, kind);
    // The context gets the service's own PLP and profile even for the default tuning, whose
    // command names none.
    const PSISI_T2Para_t t2{service.m_bPlpId, service.m_bProfileType, 0, 0};
    PSISI_SetCurT2Para(&t2);
    PSISI_SetCurTunerPara(&tuning);
    const char *caller =
        kind == TuningKind::Default ? "SendDefaultTuneCmdToLock" : "SendTuneCmdToLock";
    sm_trace_l6(TRACE_MOD_ZAPPER, "%s()- freq %ld, tuner %d, modulation 0x%x.\r\n", caller,
                static_cast<long>(tuning.m_dwFrequency), tuning.m_bTunerType,
                tuning.m_dwModulation);
    sm_trace_l6(TRACE_MOD_ZAPPER, "PLPId %d, profile %d.\r\n",
                static_cast<int>(tuning.m_dwModulation >> 16 & 0xFF),
                static_cast<int>(tuning.m_dwModulation >> 24));
    TUNER_SendCmd(TUNER_CMD_LOCK, &tuning, sizeof(tuning));
}

} // namespace tavello::zapper
