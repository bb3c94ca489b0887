// The video window of a renderer, driven through the graph manager, which
// forwards every call to the video renderer in the graph.
#ifndef TAVELLO_DSHOW_VIDEO_WINDOW_H
#define TAVELLO_DSHOW_VIDEO_WINDOW_H

#include "unknown.h"

constexpr IID IID_IVideoWindow = MakeGuid("56A868B4-0AD4-11CE-B03A-0020AF0BA770");

// Window styles the graph sets on the video window.
constexpr LONG WS_CHILD = 0x40000000;
constexpr LONG WS_CLIPSIBLINGS = 0x04000000;
constexpr LONG WS_CLIPCHILDREN = 0x02000000;

struct IVideoWindow : IUnknown {
    // The window the video is drawn into (0: none).
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT get_Owner(OAHWND *owner) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT get_WindowStyle(LONG *style) = 0;
    // The picture's rectangle inside the owner's client area.
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) = 0;
    // OATRUE or OAFALSE.
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_Visible(LONG *visible) = 0;
    virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
    virtual HRESULT get_MessageDrain(OAHWND *drain) = 0;
    virtual HRESULT HideCursor(LONG hide) = 0;
    virtual HRESULT IsCursorHidden(LONG *hidden) = 0;
};

#endif
