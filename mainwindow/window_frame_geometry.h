// What the frameless main window does in place of a window frame, as pure
// functions of Qt positions and rectangles: which edge or corner a cursor
// grips, how a drag of that edge resizes the window within the work area,
// the three hover zones of the strips over the picture, where a maximised
// window goes when a title-bar drag restores it, and where a drag released
// off the work area leaves the window. The mouse handlers only feed them.
//
// Window rectangles are in global coordinates and inclusive, as QRect
// holds them: topLeft() is the first pixel, bottomRight() the last.
#ifndef TAVELLO_MAINWINDOW_WINDOW_FRAME_GEOMETRY_H
#define TAVELLO_MAINWINDOW_WINDOW_FRAME_GEOMETRY_H

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace window_frame_geometry {

// The edge or corner under the cursor.
enum Region {
    kTop = 0,
    kBottom = 1,
    kLeft = 2,
    kRight = 3,
    kTopLeft = 4,
    kBottomLeft = 5,
    kBottomRight = 6,
    kTopRight = 7,
    kNoRegion = 9,
};

// Grips: 6 px at a corner (8 px at the bottom-right one), 2 px at an edge.
constexpr int kCornerGrip = 6;
constexpr int kBottomRightGrip = 8;
constexpr int kEdgeGrip = 2;

// The work area: the primary screen's available geometry with its left
// edge 2 px to the right, its right edge 4 px to the left and its bottom
// edge 2 px up.
QRect WorkArea(const QRect &available);

// The region of the cursor on the window rectangle; corners before edges,
// the bottom-right corner before the other corners.
Region ResizeRegion(const QRect &window, const QPoint &cursor);
// The cursor shape of a region (Qt::CursorShape).
int RegionCursor(Region region);

// The window rectangle while the region is dragged to the cursor: an edge
// that would make the window smaller than minimum keeps its place, a top or
// left edge stops at the work area's far end, the bottom edge at its bottom
// and the right edge at its left.
QRect ResizedWindow(Region region, const QRect &window, const QPoint &cursor, const QSize &minimum,
                    const QRect &workArea);

// The three strips' zones, for a position in window coordinates of a
// window of that size. The volume zone lies below rightZoneTop and above
// rightZoneBottom (both counted from the window's ends).
struct HoverZones {
    bool channelsButton = false;
    bool programme = false;
    bool volume = false;
};
HoverZones ZonesAt(const QSize &window, const QPoint &pos, int rightZoneTop, int rightZoneBottom);

// A title-bar drag that restores a maximised window: the restored window's
// position that keeps the grab point at the same relative place under the
// cursor. A grab on the screen's first column (or row) puts the restored
// window's left (or top) edge under the cursor.
QPoint RestoredByDrag(const QPoint &grab, int screenLeft, const QSize &maximised,
                      const QSize &restored);

// The top of a window whose title-bar drag ended at release (global): at
// the work area's top when released above it, titleBarHeight above the
// work area's height when released below it; nothing when the release lies
// on the available geometry or beside it.
std::optional<int> TopAfterDragRelease(const QPoint &release, const QRect &available,
                                       const QRect &workArea, int titleBarHeight);

} // namespace window_frame_geometry

#endif
