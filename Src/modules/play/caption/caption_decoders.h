// Which decoders of the module are initialised; a mode opens only when its
// decoder is.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_DECODERS_H
#define TAVELLO_PLAY_CAPTION_CAPTION_DECODERS_H

#include <stdint.h>

namespace tavello::caption {

void MarkDecoderInitialised(uint32_t mode);
bool IsDecoderInitialised(uint32_t mode);

} // namespace tavello::caption

#endif
