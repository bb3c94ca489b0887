// A small GIF89a writer for the skin's animations: one global palette of at
// most 256 colours of which one entry is the transparent colour, LZW-coded
// frames (clear codes, codes of up to 12 bits), a graphic control extension
// per frame and the NETSCAPE2.0 block that makes the animation loop forever.
#ifndef TAVELLO_TOOLS_SKINGEN_GIF_WRITER_H
#define TAVELLO_TOOLS_SKINGEN_GIF_WRITER_H

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace tavello::skingen {

struct GifFrame {
    QImage image;     // the whole picture; pixels with alpha below 128 are transparent
    int delayMs = 80; // how long the frame stays, in milliseconds (stored in 1/100 s)
};

// The GIF file of the frames, which must all have the size of the first;
// empty, with the reason in *error, when there is nothing to write.
QByteArray EncodeGif(const std::vector<GifFrame> &frames, QString *error);

} // namespace tavello::skingen

#endif
