// The audio clock that times the subtitles: the PTS of every audio PES of the
// chosen audio PID in the stream delivered to the graph, kept in a table
// that the display timer reads in order.
#ifndef TAVELLO_PLAY_CAPTION_AUDIO_PTS_H
#define TAVELLO_PLAY_CAPTION_AUDIO_PTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AUDIO_PTS_ENTRIES 100
#define AUDIO_PID_NONE 0x1FFF

// A new PID empties the PTS table and drops every pending display item that
// has a PTS. The PID.
uint16_t module_SetAudioPid(uint16_t pid);
// Copies one transport-stream chunk and posts it to the audio PTS task; 0
// when posted, -1 otherwise.
int module_AudioPtsFeed(const uint8_t *data, uint32_t length);
void module_AudioPtsProcessTask(void *arg);

#ifdef __cplusplus
}

namespace tavello::caption::audio {

// Creates the PTS lock, the queue and the task; false on a failure (what was
// created stays for a later try).
bool InitAudioPts();
// Takes the oldest PTS of the table; entries of 0 are passed over.
bool TakePts(uint64_t *pts);
// Reads the PTS of the audio PES headers that start in the chunk's packets.
void ReadChunk(const uint8_t *data, uint32_t length);

} // namespace tavello::caption::audio
#endif

#endif
