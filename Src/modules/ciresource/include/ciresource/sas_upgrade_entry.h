// The stick software upgrade's entry for the stick's messages that it owns:
// device information, stick type, upgrade messages and notices. It copies
// what it keeps and returns at once.
#ifndef TAVELLO_CIRESOURCE_SAS_UPGRADE_ENTRY_H
#define TAVELLO_CIRESOURCE_SAS_UPGRADE_ENTRY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int SAS_UPGRADE_Process(uint16_t tag, const uint8_t *data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
