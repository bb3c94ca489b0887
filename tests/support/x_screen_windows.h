// What the X server shows, asked through a connection of the caller's own:
// the stacking order and the titles of the viewable top-level windows, whichever process made them
// (tests that use it link xcb and run under Xvfb; without a window manager
// the top-level windows are the root window's children).
#ifndef TAVELLO_TESTS_SUPPORT_X_SCREEN_WINDOWS_H
#define TAVELLO_TESTS_SUPPORT_X_SCREEN_WINDOWS_H

#include <QByteArray>
#include <QList>
#include <QRect>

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

// Calls ask(connection, root) on a connection of its own.
template <typename Ask> auto AskServer(Ask ask) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_connection_has_error(connection)
                                  ? xcb_window_t{XCB_WINDOW_NONE}
                                  : xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto answer = ask(connection, root);
    xcb_disconnect(connection);
    return answer;
}

// Whether a window manager runs (it names its check window on the root).
inline bool WindowManagerRuns() {
    return AskServer([](xcb_connection_t *connection, xcb_window_t root) {
        if (root == XCB_WINDOW_NONE) {
            return false;
        }
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        bool named = false;
        if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t *value = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            named = value != nullptr && xcb_get_property_value_length(value) == 4;
            std::free(value);
        }
        std::free(atom);
        return named;
    });
}

// The window's rectangle on the screen as the server has it; empty when
// the server does not know the window.
inline QRect ServerRect(xcb_window_t window) {
    return AskServer([window](xcb_connection_t *connection, xcb_window_t root) {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        QRect rect;
        if (geometry != nullptr && origin != nullptr) {
            rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        }
        std::free(geometry);
        std::free(origin);
        return rect;
    });
}

// Where the top-level window holding window (a window manager's frame, or
// the window itself) lies in the stacking order of the viewable top-level
// windows, 0 at the bottom; -1 when it is not shown.
inline int StackIndex(xcb_window_t window) {
    const xcb_window_t topLevel =
        AskServer([window](xcb_connection_t *connection, xcb_window_t root) {
            xcb_window_t current = window;
            while (current != XCB_WINDOW_NONE) {
                xcb_query_tree_reply_t *tree =
                    xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr);
                const xcb_window_t parent =
                    tree != nullptr ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
                std::free(tree);
                if (parent == root) {
                    return current;
                }
                current = parent;
            }
            return xcb_window_t{XCB_WINDOW_NONE};
        });
    return topLevel == XCB_WINDOW_NONE ? -1 : ShownWindowStack().indexOf(topLevel);
}

// The window that holds the X input focus.
inline xcb_window_t ServerFocus() {
    return AskServer([](xcb_connection_t *connection, xcb_window_t) {
        xcb_get_input_focus_reply_t *focus =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t window = focus != nullptr ? focus->focus : xcb_window_t{XCB_WINDOW_NONE};
        std::free(focus);
        return window;
    });
}

// Gives window the X input focus, as a window manager or another program
// does, and returns once the server has done it.
inline void MoveServerFocus(xcb_window_t window) {
    AskServer([window](xcb_connection_t *connection, xcb_window_t) {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return 0;
    });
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
