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
    if (shown && &changed != &owner_) {
        changed.raise();
    }
    xcb_connection_t *connection = QX11Info::connection();
    const std::vector<xcb_window_t> stack = StackFromTheBottom(connection);
    const auto place = [&](xcb_window_t id) {
        return std::find(stack.begin(), stack.end(), id) - stack.begin();
    };
    const auto ownerId = static_cast<xcb_window_t>(owner_.internalWinId());
    const auto ownerPlace = place(ownerId);
    // The owned windows on the screen, from the lowest up.
    std::vector<std::pair<std::ptrdiff_t, QWidget *>> owned;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const auto id = static_cast<xcb_window_t>(window->internalWinId());
        if (window->isVisible() && id != 0 && Owns(owner_, window) &&
            place(id) < static_cast<std::ptrdiff_t>(stack.size())) {
            owned.emplace_back(place(id), window);
        }
    }
    std::sort(owned.begin(), owned.end());
    if (ownerPlace < static_cast<std::ptrdiff_t>(stack.size()) && !owned.empty() &&
        owned.front().first < ownerPlace) {
        if (&changed == &owner_) {
            // The main window came up: its windows come up with it, in
            // their order.
            for (const auto &entry : owned) {
                entry.second->raise();
            }
        } else {
            // One of its windows went down: the main window goes below it.
            const uint32_t values[] = {static_cast<uint32_t>(stack[owned.front().first]),
                                       XCB_STACK_MODE_BELOW};
            xcb_configure_window(connection, ownerId,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
            xcb_flush(connection);
        }
    }
    restacking_ = false;
}
