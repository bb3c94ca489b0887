// Where a picture goes in a window: kept in its shape and centred with
// black bars (letterbox), or stretched over the whole window.
#ifndef TAVELLO_DSHOW_FILTERS_PICTURE_FIT_H
#define TAVELLO_DSHOW_FILTERS_PICTURE_FIT_H

namespace tavello::filters {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// sarNum/sarDen: the shape of one source pixel (0/0 or 0/x means square).
// An empty window, or an empty picture, gives an empty rectangle.
PictureRect FitPicture(int pictureWidth, int pictureHeight, int sarNum, int sarDen, int windowWidth,
                       int windowHeight, bool letterbox);

} // namespace tavello::filters

#endif
