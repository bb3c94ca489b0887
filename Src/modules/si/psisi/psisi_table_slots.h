// The 32 table slots of the PSI/SI module, each with its own lock; the
// section state of each table (which sections of which version have been
// seen, so that a repeated section is not parsed again and a complete table
// is recognised); and the steps that open and close a table's
// demultiplexer filters. A slot lock is released around every call into the
// demultiplexer, so the demultiplexer's lock is never taken while a slot
// lock is held.
#ifndef TAVELLO_SI_PSISI_TABLE_SLOTS_H
#define TAVELLO_SI_PSISI_TABLE_SLOTS_H

#include "psisi_tables.h"
#include "stick/link/demux.h"

#include <cstdint>
#include <mutex>

namespace tavello::psisi {

constexpr uint8_t kNoVersion = 0xFF;

struct SectionState {
    uint16_t tableId;
    uint8_t version; // kNoVersion: the next section starts the table anew
    uint8_t lastSectionNumber;
    uint8_t received[32]; // section n is bit n % 8 of byte n / 8
};

// A section of another version forgets every section seen.
void takeVersion(SectionState &state, uint8_t version);
void setLastSectionNumber(SectionState &state, uint8_t last);
// True when the section was seen before; otherwise marks it.
bool isRepeatedSection(SectionState &state, uint8_t sectionNumber);
// Every section from 0 to the last section number has been seen.
bool hasAllSections(const SectionState &state);

} // namespace tavello::psisi

struct PSISI_TableInfo {
    uint8_t inUse;
    uint8_t timerId; // application timer reserved for the table; TIMER_INVALID_ID: none
    uint16_t pid;    // PSISI_PID_NONE: not set
    int32_t handles[PSISI_FILTERS_PER_TABLE]; // DEMUX_INVALID_HANDLE: free place
    Demux_FilterCallback callback;
    tavello::psisi::SectionState state;
    uint32_t timeoutMs;  // 0: the table has no time-out
    uint32_t generation; // changes whenever the slot is reset
};

namespace tavello::psisi {

// One slot with its lock held, or none.
class LockedSlot {
public:
    LockedSlot() = default;
    explicit LockedSlot(uint32_t index);
    explicit operator bool() const { return index_ < PSISI_TABLE_SLOTS; }
    PSISI_TableInfo *operator->() const;
    PSISI_TableInfo &operator*() const { return *operator->(); }
    void unlock() { lock_.unlock(); }
    void lock() { lock_.lock(); }

private:
    uint32_t index_ = PSISI_TABLE_SLOTS;
    std::unique_lock<std::mutex> lock_;
};

// Look-ups lock the slots one after the other and return the match locked.
LockedSlot findSlotByPair(uint16_t pid, uint16_t tableId);
// The same, tracing when no slot holds the pair.
LockedSlot lockSlotByPair(uint16_t pid, uint16_t tableId);
// Traces when no slot holds the handle.
LockedSlot lockSlotByHandle(int32_t handle);
LockedSlot lockSlotByTimer(uint32_t timerId);
// A free slot, reset, in use and holding a newly reserved timer; none (with
// a trace) when every slot is in use or no timer is free.
LockedSlot openSlot();
// Runs visit on every slot in use, each locked in turn.
template <typename Visit> void forEachSlotInUse(Visit visit) {
    for (uint32_t index = 0; index < PSISI_TABLE_SLOTS; ++index) {
        LockedSlot slot(index);
        if (slot->inUse != 0) {
            visit(slot);
        }
    }
}

// Opens one section filter for the slot's table and keeps its handle. A
// filter that finds no free place (or whose table was closed meanwhile) is
// closed again at once. False when nothing was kept.
bool openSectionFilter(LockedSlot &slot, const uint16_t *filters, uint8_t count, uint8_t crc);
// Closes the table's filters; section state and timer stay.
void stopFilters(LockedSlot &slot);
// Closes the filters, releases the timer and frees the slot.
void closeSlot(LockedSlot &slot);
// Releases the slot's timer: the table will have no time-out.
void dropTimer(PSISI_TableInfo &slot);

// A copy of the table's slot, for inspection; false when it is not open.
bool snapshotTable(uint16_t pid, uint16_t tableId, PSISI_TableInfo *copy);

} // namespace tavello::psisi

#endif
