// What the program's start-up and the user interface call of the playback
// graph: starting its two tasks, the notification callback, and the settings.
#ifndef TAVELLO_GRAPH_GRAPH_API_H
#define TAVELLO_GRAPH_GRAPH_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The notification callback of the user interface: (context, code, 0, 0).
typedef void (*PlayNotifyCallback)(void *context, uint32_t code, uint32_t param1, uint32_t param2);

// Sets the hardware-acceleration flag, creates the graph object, builds the
// graph and creates "PlayControl_Task"; 0, or -1 when the graph cannot be
// built (then no task is created).
int PlayControlTaskStart(uint8_t hardwareAcceleration);
// Creates "DecoderPlay_Task" and makes it the decoder bridge's target; 0.
int DecoderPlayTaskStart(void);
// The task the user interface posts window requests to (0 before the start).
uint32_t PlayControl_GetTaskId(void);

// Stores the callback when it is not null; 0.
int SetPlayNotifyCallback(PlayNotifyCallback callback, void *context);
// 1 when the flag changed, 0 when it already had that value.
int SetHardwareAcceleration(uint8_t flag);
// Queues the aspect-ratio mode (0 letterbox, other values stretch) for the
// graph; the graph object must exist.
void SetVideoAspectRatio(int mode);

void PlayControl_Task(void *arg);
void DecoderPlay_Task(void *arg);

#ifdef __cplusplus
}
#endif

#endif
