// The caption-control lock around every start and stop of a caption.
#ifndef TAVELLO_PLAY_ST_CAPTION_CONTROL_H
#define TAVELLO_PLAY_ST_CAPTION_CONTROL_H

namespace tavello::play {

bool CreateControlLock();
void DeleteControlLock();

} // namespace tavello::play

#endif
