// The PSI/SI module as the rest of si sees it: its context, its tables and
// the table parsers run by the task "psisi". Each parser takes the filter
// handle that delivered the section, the section and its length; 0 after a
// parse (also when the section is dropped), -1 for bad arguments.
#ifndef TAVELLO_SI_PSISI_H
#define TAVELLO_SI_PSISI_H

#include "psisi_context.h"
#include "psisi_tables.h"
#include "si/psisi_task.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int ProcessPatTable(int32_t handle, const uint8_t *section, uint32_t length);
int ProcessSdtTable(int32_t handle, const uint8_t *section, uint32_t length);
int ProcessPmtTable(int32_t handle, const uint8_t *section, uint32_t length);
int ProcessNitTable(int32_t handle, const uint8_t *section, uint32_t length);
// The guide takes EIT sections through its own callback; BAT is not used.
int ProcessEitTable(int32_t handle, const uint8_t *section, uint32_t length);
int ProcessBatTable(int32_t handle, const uint8_t *section, uint32_t length);
int ProcessTdtTable(int32_t handle, const uint8_t *section, uint32_t length);
int ProcessTotTable(int32_t handle, const uint8_t *section, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
