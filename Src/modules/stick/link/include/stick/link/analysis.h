// Scrambling analysis and the decoder bridge's event side. After each
// decoder start, "Analysis_Task" watches the scrambling bits of the listed
// streams until a chunk leaves none of them marked scrambled.
#ifndef TAVELLO_STICK_ANALYSIS_H
#define TAVELLO_STICK_ANALYSIS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Clears both lists and creates "Analysis_Task"; 0.
int ANALYSIS_Init(void);
uint32_t ANALYSIS_GetTaskId(void);
// Looks at the scrambling bits of one chunk's packets of the listed streams
// (run by "Analysis_Task" for each chunk it receives).
void ANALYSIS_ProcessChunk(const uint8_t *chunk, uint32_t length);

// Event callbacks of the decoder events (module 4, events 20, 21 and 22);
// each acts only on its own pair. The payload is an EsList of 196 bytes;
// a shorter one makes the request repeat the list kept from before.
void ANALYSIS_OnDecoderStart(uint32_t module, uint32_t eventId, void *context, void *payload,
                             uint32_t length);
void ANALYSIS_OnDecoderStop(uint32_t module, uint32_t eventId, void *context, void *payload,
                            uint32_t length);
void ANALYSIS_OnDecoderUpdate(uint32_t module, uint32_t eventId, void *context, void *payload,
                              uint32_t length);
// Registers the three callbacks above for module 4.
void ANALYSIS_RegisterDecoderEvents(void);

// Read without a lock: the fan-out copies chunks for the analysis only while
// it is not done; the graph's pin search gives up early while the decoder
// is being stopped.
int ANALYSIS_IsDone(void);
int ANALYSIS_IsDecoderStopped(void);

#ifdef __cplusplus
}
#endif

#endif
