// The channel scan (task "Search"): the automatic scan over the UHF band
// plan, the manual scan of one frequency, the DVB-T2 PLPs of a frequency and
// the reception of NIT, SDT, PAT and PMTs for each, with progress reports to
// the user interface and the folder of the current channel list.
#ifndef TAVELLO_SI_SEARCH_H
#define TAVELLO_SI_SEARCH_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands (SM_TaskMsg).
enum {
    SEARCH_CMD_MANUAL_LOCK = 0,         // at least 14 bytes of a TunerBaseParam
    SEARCH_CMD_MANUAL_START = 1,        // none
    SEARCH_CMD_AUTO_LOCK = 2,           // none
    SEARCH_CMD_LOCK_RSP = 3,            // the stick's lock answer
    SEARCH_CMD_LOCK_TUNER_STATUS = 4,   // the 16-byte tuner status
    SEARCH_CMD_RECEIVE_PSI = 5,         // a table the scan waits for (PSI/SI module)
    SEARCH_CMD_RECEIVE_PSI_TIMEOUT = 6, // a table that did not come in time
    SEARCH_CMD_RESET = 7,               // none (stick removed)
    SEARCH_CMD_CANCEL = 8,              // none (manual Cancel)
    SEARCH_CMD_EXIT = 9,                // none (manual view left)
    SEARCH_CMD_UPDATE_TUNE_PARAM = 10,  // tuning found in the NIT (PSI/SI module)
    SEARCH_CMD_CANCEL_TO_INIT = 11,     // none (automatic Cancel)
    SEARCH_CMD_CONTINUE = 12,           // none (automatic scan goes on)
    SEARCH_CMD_SAVE_CHANNEL_LIST = 13,  // folder text ending with the separator
    SEARCH_CMD_LOAD_CHANNEL_LIST = 14,  // folder text, as for 13
};

enum {
    SEARCH_STATUS_IDLE = 0,
    SEARCH_STATUS_AUTO_LOCKING = 1,
    SEARCH_STATUS_MANUAL_LOCKING = 2,
    SEARCH_STATUS_AUTO_SCANNING = 3,
    SEARCH_STATUS_MANUAL_T2 = 4,
    SEARCH_STATUS_MANUAL_SCANNING = 5,
    SEARCH_STATUS_WAIT_PAT = 6,
    SEARCH_STATUS_WAIT_SDT = 7,
    SEARCH_STATUS_WAIT_NIT = 9,
    SEARCH_STATUS_WAIT_PMT = 10,
};

#define SEARCH_NAME_SLOTS 100
#define SEARCH_NAME_SLOT_BYTES 128
#define SEARCH_BAND_ENTRIES 49
#define SEARCH_BAND_FIRST_KHZ 474000
#define SEARCH_BAND_STEP_KHZ 8000

// The payload of EVENT_SEARCH_PROGRESS.
typedef struct SearchProgressInfo_t {
    uint8_t m_bSearchState; // 0 as sent
    uint8_t m_bPercent;
    uint8_t m_abSpare[2];
    uint32_t m_dwSearchFrqn; // kHz; 0 in manual and final records
    uint16_t m_wTvCount;
    uint16_t m_wRadioCount;
    uint8_t m_pbTvNames[SEARCH_NAME_SLOTS * SEARCH_NAME_SLOT_BYTES];
    uint8_t m_pbRadioNames[SEARCH_NAME_SLOTS * SEARCH_NAME_SLOT_BYTES];
} SearchProgressInfo_t;

// Builds the band plan and, once per process, the task: 0; 1 when it has
// run before.
int SEARCH_Init(void);
// Posts the command with a heap copy of the data (none when data is null or
// length is not positive): the queue's result (1 posted), -1 when no copy
// can be made.
int SEARCH_SendCmd(uint32_t command, const void *data, int length);
// Waits until the task has handled every command posted before the call
// (a mark goes into its queue behind them): 0, or -1 when timeoutMs of real
// time passed first (a bound for a task that hangs) or no mark could be
// posted. Returns 0 at once on the task itself and before SEARCH_Init.
int SEARCH_WaitForPostedCommands(uint32_t timeoutMs);
// Copies the folder of the current channel list into out (zero-terminated
// when room is left) and its length into *length: 0, or -1 when no folder
// is known or it does not fit into size bytes.
int SEARCH_GetChannelListPath(char *out, uint32_t size, uint32_t *length);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(SearchProgressInfo_t) == 25612, "SearchProgressInfo_t is 25,612 bytes");
static_assert(offsetof(SearchProgressInfo_t, m_pbTvNames) == 12, "TV names at 12");
static_assert(offsetof(SearchProgressInfo_t, m_pbRadioNames) == 12812, "radio names at 12,812");

#endif
