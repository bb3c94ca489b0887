// The stick software upgrade: the task "sas_upgrade" learns the stick's
// identity and software sequence number, judges with the user interface
// whether an image from the update server fits and is newer, tells the
// stick about a downloaded image and, once the stick runs its loader, serves
// the image file block by block as the loader asks for it. Progress reaches
// the user interface as events 14 to 19.
#ifndef TAVELLO_STICK_UPGRADE_H
#define TAVELLO_STICK_UPGRADE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands of the task (SM_TaskMsg).
enum {
    SAS_UPGRADE_CMD_RESET = 0,                      // stick removed; none
    SAS_UPGRADE_CMD_SAS_READY = 1,                  // stick ready; none
    SAS_UPGRADE_CMD_SAVE_CAM_INFO = 2,              // device information text
    SAS_UPGRADE_CMD_SAVE_CAM_TYPE = 3,              // stick type text
    SAS_UPGRADE_CMD_REQ_CAM_NEW_VER = 4,            // message 18
    SAS_UPGRADE_CMD_TRIGGER = 5,                    // message 20
    SAS_UPGRADE_CMD_CORRUPTED = 6,                  // message 22
    SAS_UPGRADE_CMD_REQ_NEW_SW_DATA = 7,            // a loader message
    SAS_UPGRADE_CMD_GET_CAM_NEW_SW = 8,             // upgrade notice; ignored
    SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM = 9,        // "manufacturer#hardware#variant#sub#sequence"
    SAS_UPGRADE_CMD_USER_CHOOSE = 10,               // one byte
    SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW = 11, // image path, UTF-8, no terminator
    SAS_UPGRADE_CMD_STORE_STICK_DEVICE_ID = 12,     // ignored
    SAS_UPGRADE_CMD_RE_TRIGGER = 13,                // none
};

// Upgrade states.
enum {
    SAS_UPGRADE_STATE_IDLE = 0,
    SAS_UPGRADE_STATE_STICK_READY = 1,
    SAS_UPGRADE_STATE_IDENTITY_COMPLETE = 2,
    SAS_UPGRADE_STATE_EVALUATED = 3,
    SAS_UPGRADE_STATE_IMAGE_ACCEPTED = 4,
    SAS_UPGRADE_STATE_STICK_NOTIFIED = 5,
    SAS_UPGRADE_STATE_SERVING_LOADER = 6,
    SAS_UPGRADE_STATE_EVALUATING = 7,
};

// The longest image path the task keeps, in bytes without the terminator.
#define SAS_UPGRADE_PATH_MAX 1023

// What the stick reports of itself, and what the update server says of an
// image, in the same fields.
typedef struct SAS_UPGRADE_Identity_t {
    uint16_t m_wManufacturerId;
    uint16_t m_wHardwareVersion;
    uint16_t m_wVariant;
    uint16_t m_wSubVariant;
    uint16_t m_wSequenceNumber;
} SAS_UPGRADE_Identity_t;

// Once per process: creates the task; 0, or 1 on a later call.
int SASUPGRADE_Init(void);
// Posts the command with a heap copy of the data: the post's result (1
// posted); -1 before the task exists or when the copy cannot be made.
int SAS_UPGRADE_SendMsg(uint32_t command, const void *data, uint32_t length);
// 1 when the image fits the stick (same manufacturer, hardware and variant)
// and its sequence number is 1 to 99 ahead of the stick's, counting modulo
// 65,535; 0 otherwise, and for a sequence number of 0 or 0xFFFF on either
// side.
int SAS_UPGRADE_IsNewer(const SAS_UPGRADE_Identity_t *stick, const SAS_UPGRADE_Identity_t *image);
// The entry for the stick's messages that the upgrade owns (device
// information, stick type, upgrade messages and notices): posts the command
// the message becomes with a copy of its data. 0, or -1 for missing data, a
// message that is not taken or a failed post.
int SAS_UPGRADE_Process(uint16_t tag, const uint8_t *data, uint32_t length);
// The task's state as last written (for diagnostics and tests).
uint8_t SAS_UPGRADE_GetState(void);

#ifdef __cplusplus
}
#endif

#endif
