// The receiver part's start-up as the program's main function runs it, on
// the thread of the user interface: runtime, event bus, the user interface's
// registrations, USB link, Common Interface stack, receiver clock, TS
// fan-out, receiver modules, demultiplexer task and the playback graph's
// two tasks.
#ifndef TAVELLO_RECEIVER_RECEIVER_STARTUP_H
#define TAVELLO_RECEIVER_RECEIVER_STARTUP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the user interface's callback registrations; it runs once the event
// bus exists and before anything can send an event.
typedef void (*Receiver_RegisterCallbacks)(void *context);

// Runs every step in order; no step depends on the result of the one
// before, and a step that fails reports it through its own trace lines.
// Returns once the graph's tasks are started (or the graph has failed).
void Receiver_Start(Receiver_RegisterCallbacks registerCallbacks, void *context,
                    uint8_t hardwareAcceleration);

#ifdef __cplusplus
}
#endif

#endif
