// What the PSI/SI module itself needs of its context: the context lock, for
// the parts of the context kept in their own files (the collected PAT and
// the PMT queue), and one consistent copy of the fields a parser reads.
#ifndef TAVELLO_SI_PSISI_CONTEXT_INTERNAL_H
#define TAVELLO_SI_PSISI_CONTEXT_INTERNAL_H

#include "psisi_context.h"

#include <mutex>

namespace tavello::psisi {

// Taken after a slot lock, never before one, and never held while the
// service lists are called.
std::mutex &contextLock();

struct ContextView {
    TunerBaseParam tuning;
    PSISI_T2Para_t t2;
    uint8_t strength;
    uint8_t quality;
    uint8_t status;
    uint16_t orgNetId;
    uint16_t tsId;
    uint16_t serviceId;
};
ContextView readContext();
PSISI_DateHook dateHook();

} // namespace tavello::psisi

#endif
