// Where the player's main window has what a user aims at, from its
// rectangle on the screen and its title bar as a screenshot shows it, and
// the colours the player's style sheets give the parts a scenario looks for.
#ifndef TAVELLO_TESTS_REALRUN_PLAYER_LAYOUT_H
#define TAVELLO_TESTS_REALRUN_PLAYER_LAYOUT_H

#include "screen_image.h"

#include <optional>

namespace realrun {

// The title bar's background.
constexpr uint32_t kTitleBarColour = 0x0c1424;
// The close button under the mouse.
constexpr uint32_t kCloseHoverColour = 0xd94a3d;
// The start screen's buttons ("Channel search", "Get started").
constexpr uint32_t kStartButtonColour = 0x84bc34;
// The same buttons under the mouse.
constexpr uint32_t kStartButtonHoverColour = 0x6f9f2b;
// The track of the start screen's search progress bar.
constexpr uint32_t kSearchProgressColour = 0xd5dbe3;

class MainWindowLayout {
public:
    // None when the screenshot shows no title bar at the window's top.
    static std::optional<MainWindowLayout> Measure(const ScreenImage &shot, const Rect &window);
    // In full screen the title bar is hidden; it keeps its height.
    static MainWindowLayout FullScreen(const Rect &window, int titleBar);

    const Rect &Window() const { return window_; }
    int TitleBarHeight() const { return titleBar_; }
    bool IsFullScreen() const { return fullScreen_; }
    // Below the title bar, 2 px inside the window's other edges (the whole
    // window in full screen): the video area, where the full-area pages and
    // the picture are.
    Rect FullArea() const;
    // The picture's middle, away from every strip and button at the edges.
    Rect PictureMiddle() const;
    // The title bar's buttons, counted from the right: 0 close, 1 maximise
    // (or back to normal), 2 minimise.
    Rect TitleButton(int fromRight) const;

private:
    Rect window_;
    int titleBar_ = 0;
    bool fullScreen_ = false;
};

} // namespace realrun

#endif
