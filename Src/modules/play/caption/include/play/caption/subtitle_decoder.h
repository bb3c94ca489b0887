// The DVB subtitle decoder (EN 300 743): PES packets of the subtitle PID in,
// display items of the regions of each display set out.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_DECODER_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_DECODER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Creates the display side, the subtitle task with its queue and lock, and
// the decoder's buffers; 0, or -1 when a host function or drawing callback it
// needs is missing or something cannot be created.
int module_subtitleInit(void);
// The pages to decode (from the service's subtitling descriptor); the
// display size goes back to 720 x 576.
void subtitleSetPageID(uint16_t compositionPageId, uint16_t ancillaryPageId);
// Takes one PES packet: its segments of the two pages go to the subtitle
// task. 0, or -1 when the packet is refused or no PES slot is free.
int module_subtitleGetPes(const uint8_t *data, uint32_t length);
// Forgets the segments still queued and waits for the next acquisition
// point.
void module_subtitleReset(void);

#ifdef __cplusplus
}

namespace tavello::caption::subtitle {

// Processes one segment (sync byte first, size = segment_length + 6) as the
// subtitle task does, without taking the subtitle lock.
void ProcessSegment(const uint8_t *segment, uint32_t size);
// Decodes one PES packet on the calling thread under the subtitle lock, as
// the PES entry and the subtitle task would; 0, or -1 when it is refused.
int DecodePesNow(const uint8_t *data, uint32_t length);
// The subtitle lock, held by the subtitle task around each segment.
void LockDecoder();
void UnlockDecoder();
// PES slots whose segments still wait for the subtitle task.
uint32_t PesSlotsInUse();
// Puts the decoder back as its start-up left it: no epoch, no end of display
// set seen, the default display size, queued segments forgotten. For tests
// that run one after another in one process.
void RestartDecoder();

} // namespace tavello::caption::subtitle
#endif

#endif
