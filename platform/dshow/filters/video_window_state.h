// The video window's state as the graph sets it through IVideoWindow or the
// Enhanced Video Renderer's display control, read by the renderer's thread.
#ifndef TAVELLO_DSHOW_FILTERS_VIDEO_WINDOW_STATE_H
#define TAVELLO_DSHOW_FILTERS_VIDEO_WINDOW_STATE_H

#include "hresult.h"
#include "renderer_interfaces.h"

#include <mutex>

namespace tavello::filters {

struct VideoWindowFields {
    OAHWND owner = 0;
    LONG style = 0;
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    LONG visible = OATRUE;
    OAHWND drain = 0;
    LONG cursorHidden = OAFALSE;
    // 1 keeps the picture's shape (letterbox), 0 stretches it: the meaning
    // the display control and both aspect-ratio controls share.
    DWORD aspectMode = 1;
    RECT destination{0, 0, 0, 0};
};

class VideoWindowState {
public:
    template <typename T> HRESULT Put(T VideoWindowFields::*field, T value) {
        std::lock_guard<std::mutex> lock(mutex_);
        fields_.*field = value;
        return S_OK;
    }
    // E_POINTER for a null out.
    template <typename T> HRESULT Get(T VideoWindowFields::*field, T *out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        *out = fields_.*field;
        return S_OK;
    }
    VideoWindowFields Snapshot() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fields_;
    }

private:
    std::mutex mutex_;
    VideoWindowFields fields_;
};

} // namespace tavello::filters

#endif
