#include "owned_window_stacking.h"

#include "window_manager_presence.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The root window's children from the bottom of the stack to its top.
std::vector<xcb_window_t> StackFromTheBottom(xcb_connection_t *connection) {
    std::vector<xcb_window_t> stack;
    const auto root = static_cast<xcb_window_t>(QX11Info::appRootWindow());
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        stack.assign(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return stack;
}

bool Owns(const QWidget &owner, const QWidget *window) {
    for (const QWidget *up = window->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (up == &owner) {
            return true;
        }
    }
    return false;
}

} // namespace

OwnedWindowStacking::OwnedWindowStacking(QWidget &owner) : QObject(&owner), owner_(owner) {
    QCoreApplication::instance()->installEventFilter(this);
}

OwnedWindowStacking::~OwnedWindowStacking() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool OwnedWindowStacking::eventFilter(QObject *watched, QEvent *event) {
    // Only these two events are looked at: others reach objects that are
    // being made or destroyed.
    if (restacking_ || (event->type() != QEvent::Show && event->type() != QEvent::ZOrderChange) ||
        !watched->isWidgetType()) {
        return false;
    }
    auto *window = static_cast<QWidget *>(watched);
    if (window->isWindow() && (window == &owner_ || Owns(owner_, window)) &&
        QX11Info::isPlatformX11() && !WindowManagerRuns()) {
        Restack(*window, event->type() == QEvent::Show);
    }
    return false;
}

void OwnedWindowStacking::Restack(QWidget &changed, bool shown) {
    restacking_ = true;
    xcb_connection_t *connection = QX11Info::connection();
    const std::vector<xcb_window_t> stack = StackFromTheBottom(connection);
    const auto place = [&](xcb_window_t id) {
        return std::find(stack.begin(), stack.end(), id) - stack.begin();
    };
    const auto onScreen = [&](std::ptrdiff_t at) {
        return at < static_cast<std::ptrdiff_t>(stack.size());
    };
    const auto ownerId = static_cast<xcb_window_t>(owner_.internalWinId());
    const auto ownerPlace = place(ownerId);
    // The owned windows on the screen, from the lowest up.
    std::vector<std::pair<std::ptrdiff_t, xcb_window_t>> owned;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const auto id = static_cast<xcb_window_t>(window->internalWinId());
        if (window->isVisible() && id != 0 && Owns(owner_, window) && onScreen(place(id))) {
            owned.emplace_back(place(id), id);
        }
    }
    std::sort(owned.begin(), owned.end());
    const auto stackAbove = [connection](xcb_window_t window, xcb_window_t sibling) {
        const uint32_t values[] = {static_cast<uint32_t>(sibling), XCB_STACK_MODE_ABOVE};
        xcb_configure_window(connection, window,
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    };
    if (onScreen(ownerPlace) && !owned.empty()) {
        const auto changedId = static_cast<xcb_window_t>(changed.internalWinId());
        if (&changed == &owner_) {
            // The main window came up (or went down): its windows go with
            // it, in their order, right above it.
            xcb_window_t below = ownerId;
            for (const auto &entry : owned) {
                stackAbove(entry.second, below);
                below = entry.second;
            }
        } else if (!shown && place(changedId) < ownerPlace) {
            // One of its windows went down: the main window goes below it.
            const uint32_t values[] = {static_cast<uint32_t>(owned.front().second),
                                       XCB_STACK_MODE_BELOW};
            xcb_configure_window(connection, ownerId,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        } else if (onScreen(place(changedId))) {
            // One of its windows was shown or raised: it goes on top of the
            // player's windows, and no higher. A window of another program
            // that lies over the player stays over it.
            xcb_window_t top = ownerId;
            for (const auto &entry : owned) {
                if (entry.second != changedId && entry.first > place(top)) {
                    top = entry.second;
                }
            }
            if (shown || place(changedId) > place(top)) {
                stackAbove(changedId, top);
            }
        }
        xcb_flush(connection);
    }
    restacking_ = false;
}
