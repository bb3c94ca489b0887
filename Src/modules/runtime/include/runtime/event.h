// Event bus: one-way notifications from the receiver's modules, delivered in
// posting order by the task "Event" to every registered module.
#ifndef TAVELLO_RUNTIME_EVENT_H
#define TAVELLO_RUNTIME_EVENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EVENT_MAX_MODULES 64
#define EVENT_MAX_IDS 128

// Module numbers.
enum {
    EVENT_MODULE_UI = 2,
    EVENT_MODULE_RECEIVER = 3,
    EVENT_MODULE_DECODER = 4,
};

// Event ids.
enum {
    EVENT_SEARCH_PROGRESS = 0,
    EVENT_SEARCH_FINISHED = 1,
    EVENT_STICK_IN = 5,
    EVENT_STICK_OUT = 6,
    EVENT_STICK_READY = 7,
    EVENT_SERVICE_NOT_IN_LIST = 8,
    EVENT_SERVICE_NOT_IN_TS = 9,
    EVENT_SERVICE_PLAYING = 10,
    EVENT_CHANNEL_LIST_LOADED = 11,
    EVENT_ES_MORE_INFO = 12,
    EVENT_STICK_CAM_INFO = 13,
    EVENT_STICK_UPDATE_AVAILABLE = 14,
    EVENT_STICK_RUN_LOADER = 15,
    EVENT_STICK_STORED = 16,
    EVENT_STICK_UPGRADE_STATUS = 17,
    EVENT_NO_UPGRADE_SW = 18,
    EVENT_STICK_TRIGGER_STATUS = 19,
    EVENT_SET_DECODER_PLAY_START = 20,
    EVENT_SET_DECODER_PLAY_STOP = 21,
    EVENT_SET_DECODER_PLAY_UPDATE = 22,
    EVENT_CHANNEL_NEED_UPDATE = 23,
    EVENT_CHANNEL_UPDATE = 24,
    EVENT_CHANNEL_FORCE_SCAN = 25,
    EVENT_CURRENT_TIME = 26,
    EVENT_FORCE_TUNE = 27,
    // The answer to a save-channel-list command: one byte, 1 when the list
    // file was written and 0 when it was not, then the folder's bytes as
    // the command gave them.
    EVENT_CHANNEL_LIST_SAVED = 28,
};

// The payload is valid only during the call.
typedef void (*EVENT_NotifyCallback)(uint32_t module, uint32_t eventId, void *context,
                                     void *payload, uint32_t length);

int EVENT_Init(void);
// 0; -1 for a null callback or a module or event id out of range.
int EVENT_RegisterNotifyCallback(EVENT_NotifyCallback callback, void *context, uint32_t module,
                                 uint32_t eventId);
// 1 posted; 0 when the post failed or the id is out of range; -1 when the
// payload could not be copied.
int EVENT_SendEvent(uint32_t eventId, const void *payload, uint32_t length);
void EVENT_Task(void *arg);

#ifdef __cplusplus
}
#endif

#endif
