/*
 * Fits the picture by trying the full window width first and falling back to the full height when
 * the result is too tall. Products are formed in 64 bits, because pixel counts times aspect
 * numbers can exceed an int.
 */
#include "picture_fit.h"

#include <cstdint>

namespace tavello::filters {

PictureRect FitPicture(int pictureWidth, int pictureHeight, int sarNum, int sarDen, int windowWidth,
                       int windowHeight, bool letterbox) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {0, 0, 0, 0};
    }
    if (!letterbox) {
        return {0, 0, windowWidth, windowHeight};
    }
    if (sarNum <= 0 || sarDen <= 0) {
        sarNum = sarDen = 1;
    }
    // Display aspect ratio as the fraction displayWidth : displayHeight.
    int64_t displayWidth = int64_t{pictureWidth} * sarNum;
    int64_t displayHeight = int64_t{pictureHeight} * sarDen;
    int width = windowWidth;
    // 720x576 with pixels 16:15 is 11520:8640; in a 1920x1080 window this gives 1440, too tall, so
    // the height becomes 1080, the width 1440 and x 240.
    int height = static_cast<int>(windowWidth * displayHeight / displayWidth);
    if (height > windowHeight) {
        height = windowHeight;
        width = static_cast<int>(windowHeight * displayWidth / displayHeight);
    }
    // Even sizes and offsets keep chroma planes aligned in the scaler.
    width = width < 2 ? 2 : width & ~1;
    height = height < 2 ? 2 : height & ~1;
    // The minimum of 2 can exceed a window one pixel wide or high.
    width = width > windowWidth ? windowWidth : width;
    height = height > windowHeight ? windowHeight : height;
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

} // namespace tavello::filters
