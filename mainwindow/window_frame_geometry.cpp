/*
 * Turns cursor positions into window geometry for resizing, dragging and hover detection, without
 * keeping any state. For a resize, ResizeRegion names the edge or corner under the cursor,
 * RegionCursor gives the matching pointer shape and ResizedWindow computes the new rectangle from
 * that same region. RestoredByDrag and TopAfterDragRelease serve a drag at its two ends: leaving
 * the maximised state and letting go. ZonesAt stands apart and tells which overlay zones the
 * pointer is in.
 */
#include "window_frame_geometry.h"

#include <Qt>

namespace window_frame_geometry {

namespace {

bool Within(int value, int low, int high) {
    return low <= value && value <= high;
}

void TopFollows(QRect &r, const QPoint &topLeft, const QPoint &bottomRight, int y,
                const QSize &minimum, const QRect &A) {
    // Moving the top leaves the bottom where it is, so the height changes. The new top counts only
    // if the height stays above the minimum: with bottom 700 and minimum 400, y 250 is taken,
    // while y 300 leaves exactly 400 and the old top stays.
    r.setTop(minimum.height() < bottomRight.y() - y ? y : topLeft.y());
    if (r.top() > A.y() + A.height()) {
        r.setTop(A.y() + A.height());
    }
}

void LeftFollows(QRect &r, const QPoint &topLeft, const QPoint &bottomRight, int x,
                 const QSize &minimum, const QRect &A) {
    // The same rule sideways: the right edge stays fixed, and a cursor too close to it leaves the
    // old left edge in place.
    r.setLeft(minimum.width() < bottomRight.x() - x ? x : topLeft.x());
    if (r.left() > A.x() + A.width()) {
        r.setLeft(A.x() + A.width());
    }
}

void BottomFollows(QRect &r, const QPoint &topLeft, int y, const QRect &A) {
    // QRect's bottom is top + height - 1, so the last row ends up one above the cursor.
    r.setHeight(y - topLeft.y());
    if (r.bottom() > A.bottom()) {
        r.setBottom(A.bottom());
    }
}

void RightStopsAtWorkAreaLeft(QRect &r, const QRect &A) {
    if (r.right() < A.x()) {
        r.setRight(A.x());
    }
}

} // namespace

QRect WorkArea(const QRect &available) {
    // The offsets move each edge, not the size: 1920x1040 at (0, 0) becomes (2, 0) sized
    // 1914x1038.
    return available.adjusted(2, 0, -4, -2);
}

Region ResizeRegion(const QRect &window, const QPoint &cursor) {
    const QPoint TL = window.topLeft();
    const QPoint BR = window.bottomRight();
    const int x = cursor.x();
    const int y = cursor.y();
    const bool nearLeft = Within(x, TL.x(), TL.x() + kCornerGrip);
    const bool nearRight = Within(x, BR.x() - kCornerGrip, BR.x());
    const bool nearTop = Within(y, TL.y(), TL.y() + kCornerGrip);
    const bool nearBottom = Within(y, BR.y() - kCornerGrip, BR.y());
    // Corners are tested before edges, because a point in a corner can also lie within an edge's
    // grip and would then resize in one direction only.
    if (nearLeft && nearTop) {
        return kTopLeft;
    }
    if (Within(x, BR.x() - kBottomRightGrip, BR.x()) &&
        Within(y, BR.y() - kBottomRightGrip, BR.y())) {
        return kBottomRight;
    }
    if (nearLeft && nearBottom) {
        return kBottomLeft;
    }
    if (nearRight && nearTop) {
        return kTopRight;
    }
    // The edge tests look at one coordinate each, so a cursor above the window but in line with
    // its left edge still gives kLeft.
    if (Within(x, TL.x(), TL.x() + kEdgeGrip)) {
        return kLeft;
    }
    if (Within(x, BR.x() - kEdgeGrip, BR.x())) {
        return kRight;
    }
    if (Within(y, TL.y(), TL.y() + kEdgeGrip)) {
        return kTop;
    }
    if (Within(y, BR.y() - kEdgeGrip, BR.y())) {
        return kBottom;
    }
    return kNoRegion;
}

int RegionCursor(Region region) {
    switch (region) {
    case kTopLeft:
    case kBottomRight:
        return Qt::SizeFDiagCursor;
    case kBottomLeft:
    case kTopRight:
        return Qt::SizeBDiagCursor;
    case kLeft:
    case kRight:
        return Qt::SizeHorCursor;
    case kTop:
    case kBottom:
        return Qt::SizeVerCursor;
    case kNoRegion:
        break;
    }
    return Qt::ArrowCursor;
}

QRect ResizedWindow(Region region, const QRect &window, const QPoint &cursor, const QSize &minimum,
                    const QRect &workArea) {
    const QPoint TL = window.topLeft();
    const QPoint BR = window.bottomRight();
    const int x = cursor.x();
    const int y = cursor.y();
    // Starts from the current rectangle, so sides that the region does not name keep their place.
    // TL and BR stay those of the original window, so in the corner cases the second step does not
    // depend on what the first one changed.
    QRect r = window;
    switch (region) {
    case kTop:
        TopFollows(r, TL, BR, y, minimum, workArea);
        break;
    case kBottom:
        BottomFollows(r, TL, y, workArea);
        break;
    case kLeft:
        LeftFollows(r, TL, BR, x, minimum, workArea);
        break;
    case kRight:
        // Keeps the left edge and puts the right one just before the cursor: left 100 and x 500
        // give width 400 and last column 499.
        r.setWidth(x - TL.x());
        RightStopsAtWorkAreaLeft(r, workArea);
        break;
    case kTopLeft:
        LeftFollows(r, TL, BR, x, minimum, workArea);
        TopFollows(r, TL, BR, y, minimum, workArea);
        break;
    case kBottomLeft:
        LeftFollows(r, TL, BR, x, minimum, workArea);
        BottomFollows(r, TL, y, workArea);
        break;
    case kBottomRight:
        r.setWidth(x - TL.x());
        BottomFollows(r, TL, y, workArea);
        break;
    case kTopRight:
        r.setWidth(x - TL.x());
        TopFollows(r, TL, BR, y, minimum, workArea);
        RightStopsAtWorkAreaLeft(r, workArea);
        break;
    case kNoRegion:
        break;
    }
    return r;
}

HoverZones ZonesAt(const QSize &window, const QPoint &pos, int rightZoneTop, int rightZoneBottom) {
    const int right = window.width() - 1;
    const int bottom = window.height() - 1;
    const int x = pos.x();
    const int y = pos.y();
    HoverZones zones;
    // In a 1280x720 window this covers x 3 to 199 and y 101 to 518.
    zones.channelsButton = x > 2 && x < 200 && bottom - y > 200 && y > 100;
    // The strict limits at 200 on both sides keep this zone apart from the two side zones. In a
    // 1280x720 window it covers x 201 to 1078 and y 545 to 716.
    zones.programme = x > 200 && bottom - y > 2 && bottom - y < 175 && right - x > 200;
    zones.volume =
        right - x < 200 && right - x > 2 && bottom - y > rightZoneBottom && y > rightZoneTop;
    return zones;
}

QPoint RestoredByDrag(const QPoint &grab, int screenLeft, const QSize &maximised,
                      const QSize &restored) {
    // The grab point's place as a share of the maximised window, kept in
    // floating point; a grab on the first column or row has no share.
    const auto offset = [](int grabbed, int maximisedLength, int restoredLength) {
        // A zero grab would divide by zero below; with offset 0 the restored window starts at the
        // grab point itself.
        if (grabbed == 0 || maximisedLength <= 0) {
            return 0;
        }
        // Grabbing column 960 of 1920 gives ratio 2, so a restored width of 800 yields offset 400
        // and the window's left edge lands at 560, with the cursor still at its middle.
        const double ratio = static_cast<double>(maximisedLength) / grabbed;
        return static_cast<int>(restoredLength / ratio);
    };
    const int ox = offset(grab.x() - screenLeft, maximised.width(), restored.width());
    const int oy = offset(grab.y(), maximised.height(), restored.height());
    return {grab.x() - ox, grab.y() - oy};
}

std::optional<int> TopAfterDragRelease(const QPoint &release, const QRect &available,
                                       const QRect &workArea, int titleBarHeight) {
    // No value means that the window keeps the place where it was dropped. A release that left the
    // area only sideways ends the same way, at the last return.
    if (available.contains(release)) {
        return std::nullopt;
    }
    if (release.y() < workArea.top()) {
        return workArea.top();
    }
    if (release.y() > workArea.height()) {
        // Leaves room for the title bar above this limit, so that it can still be grabbed: height
        // 1038 and a 30 px bar give 1008.
        return workArea.height() - titleBarHeight;
    }
    return std::nullopt;
}

} // namespace window_frame_geometry
