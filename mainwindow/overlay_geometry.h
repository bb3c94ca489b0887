// Where the main window puts its overlays, as pure functions of the
// geometries involved (all in screen coordinates), and the picture
// rectangle of the video area for a picture format. The show, hide, resize
// and move handlers only feed them Qt geometries.
//
// W is the main window's geometry, T the title bar's height, F whether the
// window is in full screen.
#ifndef TAVELLO_MAINWINDOW_OVERLAY_GEOMETRY_H
#define TAVELLO_MAINWINDOW_OVERLAY_GEOMETRY_H

#include <QPoint>
#include <QRect>
#include <QSize>

namespace overlay_geometry {

// The main menu's drop shadow: a panel right of the main menu starts this
// far before the main menu's right end.
constexpr int kMainMenuOverlap = 38;
// The settings menu's and the audio-and-video menu's drop shadows.
constexpr int kSettingMenuOverlap = 17;

// Full area: the whole window in full screen, else 2 px inside the left,
// right and bottom edges and 2 px below the title bar. The left column has
// the same origin and height.
QRect FullArea(const QRect &W, int T, bool F);
// A panel right of the main menu M.
QPoint RightOfMainMenu(const QRect &M);
// A panel cascading from the menu P with overlap s: P's height, ending
// 2 px inside the window's right edge.
QRect Cascade(const QRect &P, int s, const QRect &W);
// Centred on the window.
QPoint Centred(const QRect &W, const QSize &own);
// The picture-size rule: origin (W.x + 2, W.y + t + 2), the video area's
// size.
QRect PictureSize(const QRect &W, int t, const QSize &videoView);
// The TV guide right of the main menu: its width.
int TvGuideWidth(const QRect &W, const QRect &M);
// The channels button at the left edge, halfway down below the title bar.
QPoint ChannelsButtonPos(const QRect &W, int T, const QSize &own);
// The programme strip, centred at the bottom.
QPoint ProgressStripPos(const QRect &W, const QSize &own);
// The volume control at the right edge.
QPoint VolumeControlPos(const QRect &W, int T, const QSize &own);
// The media information along the bottom, right of the main-menu button's
// button B: position and fixed width.
QRect MediaInfoRect(const QRect &W, const QSize &B, int ownHeight);
// The signal information, centred in the part right of the main menu M.
QPoint SignalInfoPos(const QRect &W, const QRect &M, const QSize &own);
// The CI menu page: centred below the title bar.
QPoint CiMenuPos(const QRect &W, int T, const QSize &own);

// Picture formats: 0 default, 1 fill, 2 21:9, 3 16:9, 4 4:3.
// The picture rectangle inside the local rectangle r of the video page:
// r itself for 0, 1 and unknown modes, else the largest rectangle of the
// format, centred (computed in single precision, truncated).
QRect VideoDisplayRegion(const QRect &r, int aspectMode);

} // namespace overlay_geometry

#endif
