// What the two tasks of the physical layer share: the read buffer and the
// lock that serialises the state machine between them.
#ifndef TAVELLO_CISTACK_PHYS_SHARED_H
#define TAVELLO_CISTACK_PHYS_SHARED_H

#include <stdint.h>

namespace tavello::cistack {

uint8_t *physicalReadBuffer();
void createPhysLock();

} // namespace tavello::cistack

#endif
