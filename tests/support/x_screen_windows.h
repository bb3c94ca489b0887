// What the X server shows, asked through a connection of the caller's own:
// the stacking order and the titles of the viewable top-level windows, whichever process made them
// (tests that use it link xcb and run under Xvfb; without a window manager
// the top-level windows are the root window's children).
#ifndef TAVELLO_TESTS_SUPPORT_X_SCREEN_WINDOWS_H
#define TAVELLO_TESTS_SUPPORT_X_SCREEN_WINDOWS_H

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tavello::test {

// Calls visit(connection, window) for each viewable top-level window, from
// the bottom of the stack to its top.
template <typename Visit> void ForEachShownWindow(Visit visit) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            const bool viewable =
                attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable) {
                visit(connection, children[i]);
            }
        }
    }
    std::free(tree);
    xcb_disconnect(connection);
}

// The viewable top-level windows, bottom first.
inline QList<xcb_window_t> ShownWindowStack() {
    QList<xcb_window_t> stack;
    ForEachShownWindow([&stack](xcb_connection_t *, xcb_window_t window) { stack.append(window); });
    return stack;
}

inline QList<QByteArray> ShownWindowTitles() {
    QList<QByteArray> titles;
    ForEachShownWindow([&titles](xcb_connection_t *connection, xcb_window_t window) {
        xcb_get_property_reply_t *name = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr);
        if (name != nullptr) {
            titles.append(QByteArray(static_cast<const char *>(xcb_get_property_value(name)),
                                     xcb_get_property_value_length(name)));
        }
        std::free(name);
    });
    return titles;
}

// Whether a viewable top-level window's title starts with prefix.
inline bool WindowShownTitled(const QByteArray &prefix) {
    for (const QByteArray &title : ShownWindowTitles()) {
        if (title.startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace tavello::test

#endif
