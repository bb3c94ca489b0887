// PSI/SI tables: section filters of the software demultiplexer opened table
// by table (a table is a PID and a table id), each watched by a time-out, and
// the queue of PMTs that the scan and the SI version monitor collect in turn.
#ifndef TAVELLO_SI_PSISI_TABLES_H
#define TAVELLO_SI_PSISI_TABLES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PSISI_TABLE_SLOTS 32
#define PSISI_FILTERS_PER_TABLE 8

// PIDs and table ids: ISO/IEC 13818-1 clause 2.4.4 (PAT, PMT) and EN 300 468
// clause 5.1.3 (coding of PID and table_id fields).
#define PSISI_PID_PAT 0x0000
#define PSISI_PID_NIT 0x0010
#define PSISI_PID_SDT 0x0011
#define PSISI_PID_EIT 0x0012
#define PSISI_PID_TDT_TOT 0x0014
#define PSISI_PID_NONE 0x1FFF

#define PSISI_TID_PAT 0x00
#define PSISI_TID_PMT 0x02
#define PSISI_TID_NIT_ACTUAL 0x40
#define PSISI_TID_SDT_ACTUAL 0x42
#define PSISI_TID_BAT 0x4A
#define PSISI_TID_EIT_PF_ACTUAL 0x4E
#define PSISI_TID_TDT 0x70
#define PSISI_TID_TOT 0x73

// Filter entries: entry i constrains section byte i, the mask in the high
// byte and the value in the low byte (at most 16 entries).
//
// Opens the table or restarts it (its old filters are closed, its section
// state kept, its time-out counted from zero). 0, or -1 when no table slot
// or no application timer is free: then no time-out will come either, and
// the caller treats -1 as the table's time-out.
int PSISI_StartTableFilter(uint16_t pid, uint16_t tableId, const uint16_t *filters, uint8_t count);
// Transport stream id 0: any PAT.
int PSISI_StartPatFilter(uint16_t tsId);
int PSISI_StartPmtFilter(uint16_t pid, uint16_t programNumber);
int PSISI_StartSdtFilter(uint16_t tsId);
int PSISI_StartNitFilter(uint16_t networkId, uint16_t tableId);
int PSISI_StartTotFilter(void);
int PSISI_StartTdtFilter(void);
// The programme guide's EIT tables: no time-out, sections to the guide.
int PSISI_StartEitFilter(uint16_t tableId, uint8_t mask);
// Several filters on one table (count entries each, one after the other in
// filters). With single set only the first filter is opened, with the
// table's time-out; otherwise the table has none.
int EPG_StartTableFilter(uint16_t pid, uint16_t tableId, const uint16_t *filters,
                         const uint8_t *counts, uint8_t number, uint8_t single);

// Closes the table's filters, releases its timer and frees its slot; a table
// that is not open is left alone.
int PSISI_CloseTableFilter(uint16_t pid, uint16_t tableId);
int EPG_CloseTableFilter(uint16_t pid, uint16_t tableId);
// Every open table, the guide's included; also forgets the collected PAT.
int PSISI_CloseAllTableFilter(void);
// 1 when no PMT table is open.
int PSISI_IsFinishPmtFilter(void);

// The PMT queue, filled from a PAT result message; up to 16 PMT tables are
// started at once, then one per PSISI_StartNextPmtFilter. A PMT whose table
// cannot be opened waits for the close of a PMT table of the queue; with
// none open it counts as timed out, without a message: after a start the
// caller asks PSISI_IsAllPmtReceived whether the wait has ended.
int SavePmtPidInfo(const uint8_t *patResult, uint32_t length);
int PSISI_StartNextPmtFilter(void);
// 1 when every queued PMT has been started and no PMT table is open.
int PSISI_IsAllPmtReceived(void);
int PSISI_FreePmtPidInfo(void);

// Callbacks: sections of the PSI/SI filters, sections of the guide's EIT
// filters (both from the demultiplexer) and the tables' time-outs.
int ReceivePsisiCallback(int32_t handle, const uint8_t *section, uint32_t length);
int ReceiveEpgCallback(int32_t handle, const uint8_t *section, uint32_t length);
void ReceivePsisiTimeroutCallback(uintptr_t timerId);

#ifdef __cplusplus
}
#endif

#endif
