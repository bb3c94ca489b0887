// Edits of one list by tuning, shared by the public operations and the
// monitor-list reconciliation. The caller holds the list lock.
#ifndef TAVELLO_SI_CHANNEL_EDITS_H
#define TAVELLO_SI_CHANNEL_EDITS_H

#include "channel_store.h"

namespace tavello::channel {

// Clears the valid flag of the services of the tuning; t2 (PLP id,
// profile) narrows a DVB-T2 tuning to one PLP, null takes every PLP.
void invalidateOnTuning(ServiceNode *first, const TunerBaseParam &tuning, const uint8_t *t2);
// Frequency and tuner type of the first valid record of the stream; zero
// when there is none.
TunerBaseParam tuningOfStream(const ServiceNode *first, uint16_t tsId, uint16_t netId);

} // namespace tavello::channel

#endif
