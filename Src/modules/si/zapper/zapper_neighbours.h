// The playback modules the zapper drives: the play task, which gets the PMT
// and the decoder orders, and the caption module, whose captions stop at a
// switch. They live in the play library, which builds on this one; the
// program links both.
#ifndef TAVELLO_SI_ZAPPER_NEIGHBOURS_H
#define TAVELLO_SI_ZAPPER_NEIGHBOURS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);
int ST_StopAllCaption(void);

#ifdef __cplusplus
}
#endif

namespace tavello::zapper {

// Commands of the play task that the zapper sends.
inline constexpr uint32_t kPlayPmtData = 0;
inline constexpr uint32_t kPlayEsClose = 7;
inline constexpr uint32_t kPlayDecodeStart = 8;
inline constexpr uint32_t kPlayDecodeStop = 9;

} // namespace tavello::zapper

#endif
