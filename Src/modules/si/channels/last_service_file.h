// "configfile.txt" in the data folder: the 12 bytes of the ServiceKey that
// played last, in memory order. Nothing in the system reads it back.
#ifndef TAVELLO_SI_LAST_SERVICE_FILE_H
#define TAVELLO_SI_LAST_SERVICE_FILE_H

#include "si/dvb_service.h"

namespace tavello::zapper {

// Replaces the file whole, so that a failed write leaves the previous one;
// false (with a trace line) when it could not be written.
bool saveLastService(const ServiceKey &key);

} // namespace tavello::zapper

#endif
