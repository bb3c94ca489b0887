// The receiver modules' start (Middleware_Init) and the two stick-state
// handlers: the stick-removed handler brings the stick-dependent modules to
// rest, the stick-ready handler restarts their work once the stick's private
// application has connected.
#ifndef TAVELLO_STICK_MIDDLEWARE_H
#define TAVELLO_STICK_MIDDLEWARE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The wait for the task "sas" polls in these steps and gives up after the
// limit, so that a Common Interface stack that never starts cannot hold the
// program's start for ever.
#define MIDDLEWARE_SAS_WAIT_STEP_MS 50
#define MIDDLEWARE_SAS_WAIT_LIMIT_MS 10000

// Registers the receiver's own event handlers and the receivers of the
// stick's messages and of the tuner's answers (StickApp_RegisterSasReceivers,
// SI_RegisterTunerListener), initialises the receiver modules, waits for the
// task "sas", registers the stick's private application and starts the
// stick-information timer. Runs once, on the
// thread that starts the receiver.
void Middleware_Init(void);

// Event-bus callbacks for (3, EVENT_STICK_OUT) and (3, EVENT_STICK_READY);
// each ignores every other pair.
void Middleware_OnStickOut(uint32_t module, uint32_t eventId, void *context, void *payload,
                           uint32_t length);
void Middleware_OnStickReady(uint32_t module, uint32_t eventId, void *context, void *payload,
                             uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
