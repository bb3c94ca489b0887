// The animated pictures: the loading indicator of the start screen, the
// small searching indicator of the manual search and the processing ring of
// the update page and the programme search.
#ifndef TAVELLO_TOOLS_SKINGEN_ANIMATIONS_H
#define TAVELLO_TOOLS_SKINGEN_ANIMATIONS_H

#include "gif_writer.h"

#include <QColor>

#include <vector>

namespace tavello::skingen {

class PictureFiles;

// Frames for a GIF shown on a background of the matte colour: a pixel at
// least half covered becomes opaque, blended over the matte; the rest
// becomes transparent.
QImage MatteForGif(const QImage &picture, const QColor &matte);

// 100 x 100, 15 frames: a ring of dots whose bright head goes round once.
std::vector<GifFrame> LoadingFrames();

// 60 x 16, 9 frames: three dots that swell and light up in turn.
std::vector<GifFrame> SearchingFrames();

// 110 x 110, 12 frames: an arc turning on a dim ring.
std::vector<GifFrame> ProcessingFrames();

// Writes the three animations into their folders.
void WriteAnimations(PictureFiles &files);

} // namespace tavello::skingen

#endif
