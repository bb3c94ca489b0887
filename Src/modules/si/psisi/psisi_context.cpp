/*
 * Keeps one process-wide record of tuning, signal, service identifiers and task status behind a
 * single mutex. The accessors for single fields go through readField and writeField, which copy
 * one value while the mutex is held, so callers get copies and never references into the record.
 * Two setter calls in a row are not atomic together. Changing the status depending on its old
 * value therefore uses the lock, set and unlock calls, which keep the mutex held in between.
 */
#include "psisi_context.h"

#include "psisi_context_internal.h"
#include "runtime/sm_trace.h"

namespace tavello::psisi {
namespace {

// The upper half of the modulation word carries the PLP id and profile of a
// lock command; the context keeps the tuning without them.
constexpr uint32_t kPlpFieldsMask = 0xFFFF0000u;

// Not recursive: a thread that holds it, through contextLock() or PSISI_GetPsisiTaskStatusAndLock,
// must not call an accessor that locks.
std::mutex g_contextLock;
ContextView g_context{};
uint16_t g_monitorCollection = 1;
PSISI_DateHook g_dateHook = nullptr;

bool refuseNull(const void *pointer, const char *function) {
    if (pointer != nullptr) {
        return false;
    }
    sm_trace_l4(TRACE_MOD_PSISI, "%s() - invalid parameters.\r\n", function);
    return true;
}

// Takes a reference so that the field is read under the lock; a by-value parameter would be copied
// before the guard exists. The result is built before the guard is released.
template <typename Value> Value readField(const Value &field) {
    std::lock_guard<std::mutex> guard(g_contextLock);
    return field;
}

template <typename Value> int writeField(Value &field, Value value) {
    std::lock_guard<std::mutex> guard(g_contextLock);
    field = value;
    return 0;
}

} // namespace

std::mutex &contextLock() {
    return g_contextLock;
}

// Copies the whole record under one lock, so the tuning, identifiers and status belong to the same
// moment, which a series of single getters cannot promise.
ContextView readContext() {
    return readField(g_context);
}

// The pointer is copied out and the lock released, so the hook itself can use the context's
// accessors.
PSISI_DateHook dateHook() {
    return readField(g_dateHook);
}

} // namespace tavello::psisi

using namespace tavello::psisi;

extern "C" {

int PSISI_SetCurSignal(uint8_t strength, uint8_t quality) {
    std::lock_guard<std::mutex> guard(g_contextLock);
    g_context.strength = strength;
    g_context.quality = quality;
    return 0;
}

int PSISI_GetCurSignal(uint8_t *strength, uint8_t *quality) {
    // Both pointers are checked before either is written, so a refused call leaves the outputs
    // untouched.
    if (refuseNull(strength, __func__) || refuseNull(quality, __func__)) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(g_contextLock);
    *strength = g_context.strength;
    *quality = g_context.quality;
    return 0;
}

int PSISI_SetCurTunerPara(const TunerBaseParam *tuning) {
    if (refuseNull(tuning, __func__)) {
        return -1;
    }
    TunerBaseParam stored = *tuning;
    // Example: 0x01050003 (PLP 5, profile 1) is kept as 0x00000003.
    stored.m_dwModulation &= ~kPlpFieldsMask;
    return writeField(g_context.tuning, stored);
}

int PSISI_GetCurTunerPara(TunerBaseParam *tuning) {
    if (refuseNull(tuning, __func__)) {
        return -1;
    }
    *tuning = readField(g_context.tuning);
    return 0;
}

int PSISI_SetCurT2Para(const PSISI_T2Para_t *t2) {
    if (refuseNull(t2, __func__)) {
        return -1;
    }
    return writeField(g_context.t2, *t2);
}

int PSISI_GetCurT2Para(PSISI_T2Para_t *t2) {
    if (refuseNull(t2, __func__)) {
        return -1;
    }
    *t2 = readField(g_context.t2);
    return 0;
}

uint16_t PSISI_GetCurOrgNetId(void) {
    return readField(g_context.orgNetId);
}

uint16_t PSISI_GetCurTsId(void) {
    return readField(g_context.tsId);
}

uint16_t PSISI_GetCurServiceId(void) {
    return readField(g_context.serviceId);
}

int PSISI_SetCurOrgNetId(uint16_t id) {
    return writeField(g_context.orgNetId, id);
}

int PSISI_SetCurTsId(uint16_t id) {
    return writeField(g_context.tsId, id);
}

int PSISI_SetCurServiceId(uint16_t id) {
    return writeField(g_context.serviceId, id);
}

uint8_t PSISI_GetPsisiTaskStatus(void) {
    return readField(g_context.status);
}

int PSISI_SetPsisiTaskStatus(uint8_t status) {
    return writeField(g_context.status, status);
}

uint8_t PSISI_GetPsisiTaskStatusAndLock(void) {
    // Locked by hand because a guard would release the mutex on return.
    g_contextLock.lock();
    return g_context.status;
}

int PSISI_SetPsisiTaskStatusWithoutLock(uint8_t status) {
    // No guard here: the caller already holds the mutex, and a second lock on the same thread
    // would be an error.
    g_context.status = status;
    return 0;
}

int PSISI_PsisiTaskStatusUnlock(void) {
    g_contextLock.unlock();
    return 0;
}

uint16_t PSISI_StartMonitorCollection(void) {
    std::lock_guard<std::mutex> guard(g_contextLock);
    // Without the test, the cast would turn 0xFFFF + 1 into 0. Step and result share one lock, so
    // two callers cannot get the same new number.
    g_monitorCollection =
        g_monitorCollection == 0xFFFF ? 1 : static_cast<uint16_t>(g_monitorCollection + 1);
    return g_monitorCollection;
}

uint16_t PSISI_GetMonitorCollection(void) {
    return readField(g_monitorCollection);
}

int PSISI_SetDateHook(PSISI_DateHook hook) {
    std::lock_guard<std::mutex> guard(g_contextLock);
    // A null hook leaves the slot open for a later one. A refused second hook still returns 0.
    if (g_dateHook == nullptr) {
        g_dateHook = hook;
    }
    return 0;
}

} // extern "C"
