// What the stick tells about itself through its private application: its
// device information (published as dongle_info with event 13) and its
// customisation data (shown on the user interface's service information
// page). The customisation data is asked for every 90 s while the stick is
// present and on the user interface's request.
#ifndef TAVELLO_STICK_STICK_INFO_H
#define TAVELLO_STICK_STICK_INFO_H

#include <assert.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DONGLE_INFO_FIELDS 5
#define DONGLE_INFO_FIELD_SIZE 50
#define CUSTOMISE_INFO_FIELDS 10
#define CUSTOMISE_INFO_FIELD_SIZE 20
// The display serial number: ten digits and a check digit.
#define CDSN_LENGTH 11
#define STICK_INFO_REQUEST_PERIOD_MS 90000
#define CUSTOMISE_INFO_WAIT_MS 3000

// Zero-terminated texts: 0 first field, 1 software version, 2 third field,
// 3 chip id ("%08X"), 4 display serial number.
typedef struct dongle_info {
    char m_acField[DONGLE_INFO_FIELDS][DONGLE_INFO_FIELD_SIZE];
} dongle_info;

// Zero-terminated texts in the order of the service information page:
// 0 service id, 1 bouquet, 2 CA id, 3 CA version, 4 brand, 5 model,
// 6 software version, 7 boot loader version, 8 serial number; 9 unused.
typedef struct customise_info_t {
    char m_acField[CUSTOMISE_INFO_FIELDS][CUSTOMISE_INFO_FIELD_SIZE];
} customise_info_t;

// Device information (tag 17): fills dongle_info and sends event 13.
int SAS_Dongle_SaveDongleInfo(const uint8_t *text, uint32_t length);
// Writes the 11 characters of the display serial (no terminator; the first
// size bytes are cleared first); -1 for a null output or a size below 11.
int SAS_GetCDSNString(char *output, uint32_t size, uint32_t chipId);
// Sends "GCST"; the send's result.
int SAS_RequestCustomiseInfo(void);
// Customisation data (tag 50): fills the record and wakes a waiting caller.
int SAS_Dongle_SaveCustomiseInfo(const uint8_t *text, uint32_t length);
// Asks for the customisation data and waits up to 3 s: 0 with up to 200
// bytes of the record copied, -1 with the output zeroed when no answer came.
int EnterTavelloTVService(uint8_t *output, uint32_t length);
int StickInfo_Init(void);
void StickInfo_StartTimer(void);
void StickInfo_StopTimer(void);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(dongle_info) == 250, "dongle_info is 250 bytes");
static_assert(sizeof(customise_info_t) == 200, "the customisation record is 200 bytes");

#endif
