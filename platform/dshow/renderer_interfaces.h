// Interfaces of the four video renderers: the video window, the Enhanced
// Video Renderer's service and display control, and the aspect ratio
// controls of the two mixing renderers.
#ifndef TAVELLO_DSHOW_RENDERER_INTERFACES_H
#define TAVELLO_DSHOW_RENDERER_INTERFACES_H

#include "com_object.h"

// The video window of a renderer, driven through the graph manager, which
// forwards every call to the video renderer in the graph.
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

constexpr IID IID_IMFGetService = MakeGuid("FA993888-4383-415A-A930-DD472A8CF6F7");
constexpr IID IID_IMFVideoDisplayControl = MakeGuid("A490B1E4-AB84-4D31-A1B2-181E03B1077A");
constexpr GUID MR_VIDEO_RENDER_SERVICE = MakeGuid("1092A86C-AB1A-459A-A336-831FBC4D11FF");
constexpr IID IID_IVMRAspectRatioControl9 = MakeGuid("00D96C29-BBDE-4EFC-9901-BB5036392146");
constexpr IID IID_IVMRAspectRatioControl = MakeGuid("EDE80B5C-BAD6-4623-B537-65586C9F8DFD");

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Part of the source picture, in fractions of its width and height.
struct MFVideoNormalizedRect {
    float left;
    float top;
    float right;
    float bottom;
};

struct IMFGetService : IUnknown {
    // MR_VIDEO_RENDER_SERVICE with IID_IMFVideoDisplayControl gives the
    // display control.
    virtual HRESULT GetService(REFGUID service, REFIID riid, void **ppv) = 0;
};

// Aspect-ratio modes of the Enhanced Video Renderer.
constexpr DWORD MFVideoARMode_None = 0;            // stretch to the destination
constexpr DWORD MFVideoARMode_PreservePicture = 1; // letterbox

struct IMFVideoDisplayControl : IUnknown {
    virtual HRESULT SetVideoWindow(OAHWND window) = 0;
    virtual HRESULT GetVideoWindow(OAHWND *window) = 0;
    // source null: the whole picture; destination: inside the window's
    // client area.
    virtual HRESULT SetVideoPosition(const MFVideoNormalizedRect *source,
                                     const RECT *destination) = 0;
    virtual HRESULT GetVideoPosition(MFVideoNormalizedRect *source, RECT *destination) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
    virtual HRESULT GetAspectRatioMode(DWORD *mode) = 0;
};

// Aspect-ratio modes of VMR-9 and VMR-7.
constexpr DWORD VMR9ARMode_None = 0;
constexpr DWORD VMR9ARMode_LetterBox = 1;
constexpr DWORD VMR_ARMODE_NONE = 0;
constexpr DWORD VMR_ARMODE_LETTER_BOX = 1;

struct IVMRAspectRatioControl9 : IUnknown {
    virtual HRESULT GetAspectRatioMode(DWORD *mode) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
};

struct IVMRAspectRatioControl : IUnknown {
    virtual HRESULT GetAspectRatioMode(DWORD *mode) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
};

#endif
