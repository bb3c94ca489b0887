// The pictures that the style sheets put on the views' buttons and labels
// (file names of our own, one folder per form, shared ones in "Common"), and
// the pictures that the views' code names: the two arrows of the start
// screen's result list and the volume slider's track.
#ifndef TAVELLO_TOOLS_SKINGEN_SHEET_PICTURES_H
#define TAVELLO_TOOLS_SKINGEN_SHEET_PICTURES_H

#include <QImage>

namespace tavello::skingen {

class PictureFiles;

// A chevron pointing left or right, in the accent colour, of the given size.
QImage Chevron(int width, int height, bool right);

// The service's word mark ("Tavello TV" with its play mark), horizontal at
// 338 x 49 or read from bottom to top at 25 x 289.
QImage WordMark();
QImage VerticalWordMark();

// Writes every picture of this file.
void WriteSheetPictures(PictureFiles &files);

} // namespace tavello::skingen

#endif
