#include "player_layout.h"

namespace realrun {

std::optional<MainWindowLayout> MainWindowLayout::Measure(const ScreenImage &shot,
                                                          const Rect &window) {
    // A column a sixth into the window meets neither the centred title
    // nor the buttons at the right; the bar starts inside the 2 px margin.
    const int x = window.x + window.w / 6;
    const int top = window.y + 2;
    int y = top;
    while (y < window.Bottom() && shot.Area().Contains(x, y) &&
           Near(shot.At(x, y), kTitleBarColour, 4)) {
        ++y;
    }
    if (y - top < 10) {
        return std::nullopt;
    }
    MainWindowLayout layout;
    layout.window_ = window;
    layout.titleBar_ = y - top;
    return layout;
}

MainWindowLayout MainWindowLayout::FullScreen(const Rect &window, int titleBar) {
    MainWindowLayout layout;
    layout.window_ = window;
    layout.titleBar_ = titleBar;
    layout.fullScreen_ = true;
    return layout;
}

Rect MainWindowLayout::FullArea() const {
    if (fullScreen_) {
        return window_;
    }
    return {window_.x + 2, window_.y + titleBar_ + 2, window_.w - 4, window_.h - titleBar_ - 4};
}

Rect MainWindowLayout::PictureMiddle() const {
    const Rect area = FullArea();
    return area.Inset(area.w / 4, area.h / 4);
}

Rect MainWindowLayout::TitleButton(int fromRight) const {
    // The buttons keep the form's 33 x 20 scaled to the bar's height, side
    // by side at the bar's right end, centred in its height.
    const int width = 33 * titleBar_ / 27;
    const int height = 20 * titleBar_ / 27;
    const int right = window_.x + window_.w - 2;
    return {right - (fromRight + 1) * width, window_.y + 2 + (titleBar_ - height) / 2, width,
            height};
}

} // namespace realrun
