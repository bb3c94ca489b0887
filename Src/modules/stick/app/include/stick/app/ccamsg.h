// Messages of the conditional-access system that the module passes on
// through the stick's private application: fingerprints to show over the
// picture, options for how they look, and decoder-control requests. The
// task "ccamsg" checks and parses them, hands fingerprints to the user
// interface, raises the forced rescan, and keeps the store "ccamsg.bin" in
// the data folder (ten mail slots and the CRCs of received fingerprints).
#ifndef TAVELLO_STICK_CCAMSG_H
#define TAVELLO_STICK_CCAMSG_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CCAMSG_MAX_DATA 512
#define CCAMSG_FP_OPTION_SIZE 11
#define CCAMSG_SLOTS 10
#define CCAMSG_CRC_ENTRIES 40
#define CCAMSG_CRC_LIST_OFFSET 8192
#define CCAMSG_FILE_SIZE 8352
#define CCAMSG_CRC_FREE 255

// m_wMsgType of a record.
enum {
    CCAMSG_TYPE_FINGERPRINT = 6,
    CCAMSG_TYPE_FP_OPTIONS = 7,
};

// m_bStatus of a stored message.
enum {
    CCAMSG_STATUS_EMPTY = 0,
    CCAMSG_STATUS_NEW = 1,
    CCAMSG_STATUS_READ = 2,
};

// One message as the user interface gets it and as the store keeps it;
// little-endian fields.
typedef struct CaMsgInfo_t {
    uint8_t m_bIndex; // age order of a stored message, 0 = oldest
    uint8_t m_bPad0[3];
    uint32_t m_MotionType; // 1 in a parsed message
    uint8_t m_bStatus;
    uint8_t m_bMsgData[CCAMSG_MAX_DATA]; // zero-filled after its length
    uint8_t m_bPad1;
    uint16_t m_wDataLen;
    uint32_t m_wMsgType;  // 6, 7; stored mail: 0, 2, 4 normal, 1, 3, 5 forced
    uint16_t m_wDuration; // seconds
    uint16_t m_wCrcValue;
    uint8_t m_bFlashing;
    uint8_t m_bBanner;
    uint8_t m_bCoverage; // percent
    uint8_t m_bFingerPrintType;
    uint8_t m_bReserved[6];
    // Position x, y (255, 255: centred), box alpha, red, green, blue, text
    // alpha, red, green, blue, one spare byte.
    uint8_t m_stFpOption[CCAMSG_FP_OPTION_SIZE];
    uint8_t m_bPad2[3];
} CaMsgInfo_t;

// One entry of the store's CRC list.
typedef struct CaMsgCrcEntry_t {
    uint8_t m_bOrder; // 255 = free, 0 = oldest
    uint8_t m_bSpare;
    uint16_t m_wCrc;
} CaMsgCrcEntry_t;

// Option codes of CCAMsg_File_Option.
enum {
    MSG_OPT_GET_MSG_CNT_ALL = 0,
    MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ = 1,
    MSG_OPT_SET_MSG_READ = 2,
    MSG_OPT_ERASE_ONE_MSG = 3,
    MSG_OPT_ERASE_ALL_MSG = 4,
    MSG_OPT_ERASE_CRC = 5,
    MSG_OPT_ERASE_ALL = 6,
};

// Classes of CCAMsg_GetNextMessage.
enum {
    CCAMSG_CLASS_NORMAL = 0,
    CCAMSG_CLASS_FORCED = 1,
};

// The record is valid only during the call.
typedef void (*CCAMsg_NotifyCallback)(const CaMsgInfo_t *message, void *context);

// The store, the option block and the task; 0 (a later call does nothing).
int CCAMsg_Init(void);
void CCAMsg_SetMsgNotifyCallback(CCAMsg_NotifyCallback callback, void *context);
// Hands one message (tag 35 of the stick) to the task; 0 or -1.
int CCAMsg_SasDataProc(const uint8_t *message, uint32_t length);

// Store operations of the user interface's mail views (and of the task).
int CCAMsg_File_Option(uint32_t option, uint32_t *value);
int CCAMsg_File_GetMessage(CaMsgInfo_t *destination, uint32_t index);
int CCAMsg_GetNextMessage(uint32_t messageClass, CaMsgInfo_t *destination);
int CCAMsg_File_SaveOneMessage(const CaMsgInfo_t *message);
int CCAMsg_File_SaveCRC(uint16_t crc);
int CCAMsg_File_GetCRC(CaMsgCrcEntry_t *destination, uint32_t count);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(CaMsgInfo_t) == 556, "CaMsgInfo_t is 556 bytes");
static_assert(offsetof(CaMsgInfo_t, m_MotionType) == 4, "motion type at 4");
static_assert(offsetof(CaMsgInfo_t, m_bStatus) == 8, "status at 8");
static_assert(offsetof(CaMsgInfo_t, m_bMsgData) == 9, "data at 9");
static_assert(offsetof(CaMsgInfo_t, m_wDataLen) == 522, "data length at 522");
static_assert(offsetof(CaMsgInfo_t, m_wMsgType) == 524, "type at 524");
static_assert(offsetof(CaMsgInfo_t, m_wDuration) == 528, "duration at 528");
static_assert(offsetof(CaMsgInfo_t, m_wCrcValue) == 530, "CRC at 530");
static_assert(offsetof(CaMsgInfo_t, m_bFlashing) == 532, "flashing at 532");
static_assert(offsetof(CaMsgInfo_t, m_bBanner) == 533, "banner at 533");
static_assert(offsetof(CaMsgInfo_t, m_bCoverage) == 534, "coverage at 534");
static_assert(offsetof(CaMsgInfo_t, m_bFingerPrintType) == 535, "fingerprint type at 535");
static_assert(offsetof(CaMsgInfo_t, m_stFpOption) == 542, "option block at 542");
static_assert(sizeof(CaMsgCrcEntry_t) == 4, "a CRC entry is 4 bytes");
static_assert(CCAMSG_CRC_LIST_OFFSET + CCAMSG_CRC_ENTRIES * sizeof(CaMsgCrcEntry_t) ==
                  CCAMSG_FILE_SIZE,
              "the store is 8352 bytes");
static_assert(CCAMSG_SLOTS * sizeof(CaMsgInfo_t) <= CCAMSG_CRC_LIST_OFFSET,
              "the slots lie before the CRC list");

#endif
