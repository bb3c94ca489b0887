/*
 * Computes the place or size of each overlay by arithmetic on the rectangles passed in. The
 * functions hold no state and do not call one another, so they can be used in any order. A caller
 * combines them where a panel needs both a position and a width, as with RightOfMainMenu and
 * TvGuideWidth.
 */
#include "overlay_geometry.h"

namespace overlay_geometry {

QRect FullArea(const QRect &W, int T, bool F) {
    if (F) {
        return QRect(W.x(), W.y(), W.width(), W.height());
    }
    // For W at (0, 0) sized 1000x600 and T 30 this is (2, 32) sized 996x566, so the last column is
    // 997 and the last row 597.
    return QRect(W.x() + 2, W.y() + T + 2, W.width() - 4, W.height() - T - 4);
}

QPoint RightOfMainMenu(const QRect &M) {
    return QPoint(M.x() + M.width() - kMainMenuOverlap, M.y());
}

QRect Cascade(const QRect &P, int s, const QRect &W) {
    const int x = P.x() + P.width() - s;
    // The width is what remains from x to 2 px before the window's right end: W 1000 wide at 0, P
    // at 100 and 200 wide, s 17 give x 283 and width 715, and 283 + 715 = 998.
    return QRect(x, P.y(), W.width() + W.x() + s - P.x() - P.width() - 2, P.height());
}

QPoint Centred(const QRect &W, const QSize &own) {
    return QPoint(W.x() + (W.width() - own.width()) / 2, W.y() + (W.height() - own.height()) / 2);
}

QRect PictureSize(const QRect &W, int t, const QSize &videoView) {
    return QRect(QPoint(W.x() + 2, W.y() + t + 2), videoView);
}

int TvGuideWidth(const QRect &W, const QRect &M) {
    return W.width() + kMainMenuOverlap - M.width() - 4;
}

QPoint ChannelsButtonPos(const QRect &W, int T, const QSize &own) {
    return QPoint(W.x(), W.y() + (W.height() - own.height() - T) / 2);
}

QPoint ProgressStripPos(const QRect &W, const QSize &own) {
    // QRect::bottom() is the last row, y + height - 1: a 50 px strip in a 600 px window at 0
    // starts at 547 and ends at row 596.
    return QPoint(W.x() + (W.width() - own.width()) / 2, W.bottom() - own.height() - 2);
}

QPoint VolumeControlPos(const QRect &W, int T, const QSize &own) {
    return QPoint(W.right() - own.width() - 2, W.y() + (W.height() - own.height() - T) / 2 + T);
}

QRect MediaInfoRect(const QRect &W, const QSize &B, int ownHeight) {
    return QRect(W.x() + B.width() + 4, W.bottom() - ownHeight - 1, W.width() - B.width() - 6,
                 ownHeight);
}

QPoint SignalInfoPos(const QRect &W, const QRect &M, const QSize &own) {
    return QPoint(W.x() + M.width() - kMainMenuOverlap +
                      (W.width() + kMainMenuOverlap - own.width() - M.width()) / 2,
                  W.y() + (W.height() - own.height()) / 2);
}

QPoint CiMenuPos(const QRect &W, int T, const QSize &own) {
    return QPoint(W.x() + (W.width() - own.width()) / 2,
                  W.y() + (W.height() + T - own.height()) / 2);
}

QRect VideoDisplayRegion(const QRect &r, int aspectMode) {
    float ratio = 0.0f;
    switch (aspectMode) {
    case 2:
        ratio = 2.3333333f;
        break;
    case 3:
        ratio = 1.7777778f;
        break;
    case 4:
        ratio = 1.3333334f;
        break;
    default:
        return r;
    }
    const float w = static_cast<float>(r.width());
    const float h = static_cast<float>(r.height());
    // Leaves an empty area alone, which also keeps the division below from dividing by zero.
    if (h <= 0.0f || w <= 0.0f) {
        return r;
    }
    // An area narrower than the format keeps its full width and loses height. Otherwise the height
    // stays: 1600x900 in mode 4 gives width 1200 at x 200. The offset is not added to r's origin,
    // so r has to start at (0, 0).
    if (w / h < ratio) {
        const float height = w / ratio;
        const float y = (h - height) / 2.0f;
        return QRect(r.left(), static_cast<int>(y), r.width(), static_cast<int>(height));
    }
    const float width = h * ratio;
    const float x = (w - width) / 2.0f;
    return QRect(static_cast<int>(x), r.top(), static_cast<int>(width), r.height());
}

} // namespace overlay_geometry
