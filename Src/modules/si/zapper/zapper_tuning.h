// The lock commands of the zapper: the service's own tuning, and the default
// tuning without a chosen PLP that follows a tuner reset.
#ifndef TAVELLO_SI_ZAPPER_TUNING_H
#define TAVELLO_SI_ZAPPER_TUNING_H

#include "si/dvb_service.h"

namespace tavello::zapper {

enum class TuningKind { Service, Default };

// Stores the tuning and the service's DVB-T2 parameters in the PSI/SI
// context and sends the lock command to the tuner task.
void tuneService(const dvb_service_t &service, TuningKind kind);

} // namespace tavello::zapper

#endif
