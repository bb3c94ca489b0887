// The PES filters' table of slots and their trace module.
#ifndef TAVELLO_PLAY_PES_SLOTS_H
#define TAVELLO_PLAY_PES_SLOTS_H

#include "pes_filter.h"
#include "runtime/sm_trace.h"

namespace tavello::play {

// The PES filters trace under module 15, which they share with the tuner.
constexpr uint32_t kPesTraceModule = TRACE_MOD_TUNER;

// Creates every slot's lock and resets the slot; false when a lock cannot be
// had.
bool CreatePesSlots();

} // namespace tavello::play

#endif
