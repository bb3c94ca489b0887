// The stick's private application: the SAS application "MURLAVEN" through
// which the host drives the stick's tuner and reads its identity,
// customisation and software state. Messages in both directions are a
// 16-bit tag, a 16-bit data length and the data, big-endian; what the stick
// sends may hold several of them back to back.
#ifndef TAVELLO_CIRESOURCE_SAS_DONGLE_H
#define TAVELLO_CIRESOURCE_SAS_DONGLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SAS_DONGLE_APP_ID "MURLAVEN" // 8 bytes, compared without a terminator
#define SAS_DONGLE_HEADER_SIZE 4

// Tags from the host to the stick.
enum {
    SAS_TAG_TUNER_RESET = 1,        // "REST"
    SAS_TAG_TUNER_LOCK = 3,         // the 16-byte tuning record
    SAS_TAG_TUNER_STATUS = 5,       // "GSTA"
    SAS_TAG_TUNER_STANDBY = 9,      // "STBY"
    SAS_TAG_TUNER_RESUME = 11,      // "RESU"
    SAS_TAG_DEVICE_INFO = 16,       // "GCIN"
    SAS_TAG_STICK_TYPE = 33,        // "GTYP"
    SAS_TAG_CUSTOMISATION = 49,     // "GCST"
    SAS_TAG_TUNER_LOCK_STATUS = 65, // "GLST"
    SAS_TAG_UPGRADE = 4096,         // upgrade and loader messages
};

// Tags from the stick to the host.
enum {
    SAS_TAG_TUNER_RESET_RSP = 2,
    SAS_TAG_TUNER_LOCK_RSP = 4,
    SAS_TAG_TUNER_STATUS_RSP = 6,
    SAS_TAG_TUNER_STANDBY_RSP = 10,
    SAS_TAG_TUNER_RESUME_RSP = 12,
    SAS_TAG_DEVICE_INFO_RSP = 17,
    SAS_TAG_STICK_TYPE_RSP = 34,
    SAS_TAG_CA_MESSAGE = 35,
    SAS_TAG_CUSTOMISATION_RSP = 50,
    SAS_TAG_TUNER_LOCK_STATUS_RSP = 66,
    SAS_TAG_UPGRADE_STICK = 4097,
    SAS_TAG_UPGRADE_NOTICE = 4100,
};

// Where the stick's messages go, by tag: to the stick's applications (the
// tuner, the software upgrade, the stick information and the store of
// conditional-access messages), which live in a library above this one and
// register here at start-up. Each runs on the task "sas" and copies what
// it keeps.
typedef struct SAS_Dongle_Receivers {
    // Tags 2, 4, 6, 10, 12 and 66.
    int (*tunerAnswer)(uint16_t tag, const uint8_t *data, uint32_t length);
    // Tags 17 (before deviceInfo), 34, 4097 and 4100.
    int (*upgradeMessage)(uint16_t tag, const uint8_t *data, uint32_t length);
    // Tag 17.
    int (*deviceInfo)(const uint8_t *data, uint32_t length);
    // Tag 35; a result other than 0 is traced.
    int (*caMessage)(const uint8_t *data, uint32_t length);
    // Tag 50.
    int (*customisation)(const uint8_t *data, uint32_t length);
} SAS_Dongle_Receivers;

// Copies the record (null clears it). A message whose receiver is missing
// is traced and dropped.
void SAS_Dongle_SetReceivers(const SAS_Dongle_Receivers *receivers);
// Registers the application with the SAS resource; that call's result.
int SAS_Dongle_Register(void);
// Sends one message to the stick on the confirmed session. 0 when queued;
// -1 for missing data, a length of 0 or one that does not fit a message,
// no memory, a failed post, or while the stick has never confirmed a
// session. A session that has gone since is not noticed here.
int SAS_Dongle_SendMsg(uint16_t tag, const uint8_t *data, uint32_t length);
// The application's callback (see SAS_AppCallback); 0 after a walk of
// messages, -1 for a refused call.
int SAS_Dongle_Callback(uint8_t slot, uint16_t ssnb, uint8_t kind, const uint8_t *data,
                        uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
