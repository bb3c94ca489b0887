// Our video renderer, one implementation under the class ids of the
// Enhanced Video Renderer, VMR-9, VMR-7 and the default renderer, each
// answering its own interfaces. Pictures arrive by reference, wait for
// their time on the graph's clock (the first of a run or after a flush is
// shown at once), are scaled to BGRA at the window's size
// (letterboxed or stretched) and go to the video sink registered for the
// window; without a sink they are counted and dropped.
#ifndef TAVELLO_DSHOW_FILTERS_VIDEO_RENDERER_H
#define TAVELLO_DSHOW_FILTERS_VIDEO_RENDERER_H

#include "bgra_converter.h"
#include "com_types.h"
#include "dshow.h"
#include "renderer_input.h"
#include "renderer_interfaces.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// The video window's state as the graph sets it through IVideoWindow or the
// Enhanced Video Renderer's display control, read by the renderer's thread.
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

namespace tavello::filters {

enum class VideoRendererFlavour { Enhanced, Vmr9, Vmr7, Default };

class CVideoRenderer : public CBaseFilter,
                       public IVideoWindow,
                       public IMFGetService,
                       public IMFVideoDisplayControl,
                       public IVMRAspectRatioControl9,
                       public IVMRAspectRatioControl,
                       private RendererSampleTarget {
public:
    // A picture later than this is dropped, unless none was shown for a
    // while (a decoder too slow for the stream still shows something).
    static constexpr REFERENCE_TIME kDropLate = 50 * MILLISECONDS;
    static constexpr REFERENCE_TIME kShowAtLeastEvery = 500 * MILLISECONDS;

    CVideoRenderer(VideoRendererFlavour flavour, REFCLSID clsid);
    ~CVideoRenderer() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    int GetPinCount() override { return 1; }
    CBasePin *GetPin(int n) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;

    // IVideoWindow (VMR-9, VMR-7, default)
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND *owner) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG *style) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG *visible) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT get_MessageDrain(OAHWND *drain) override;
    HRESULT HideCursor(LONG hide) override;
    HRESULT IsCursorHidden(LONG *hidden) override;
    // IMFGetService (Enhanced Video Renderer)
    HRESULT GetService(REFGUID service, REFIID riid, void **ppv) override;
    // IMFVideoDisplayControl
    HRESULT SetVideoWindow(OAHWND window) override;
    HRESULT GetVideoWindow(OAHWND *window) override;
    HRESULT SetVideoPosition(const MFVideoNormalizedRect *source, const RECT *destination) override;
    HRESULT GetVideoPosition(MFVideoNormalizedRect *source, RECT *destination) override;
    // Shared by the display control and both aspect-ratio controls: their
    // mode 1 (keep the picture's shape) letterboxes, 0 stretches.
    HRESULT SetAspectRatioMode(DWORD mode) override;
    HRESULT GetAspectRatioMode(DWORD *mode) override;

    uint64_t FramesPresented() const { return presented_.load(); }
    uint64_t FramesDropped() const { return dropped_.load(); }

private:
    enum class Phase { Stopped, Paused, Running };
    bool Accepts(const AM_MEDIA_TYPE &type) override;
    HRESULT Render(IMediaSample *sample) override;
    void OnBeginFlush() override;
    // The decoder was taken away (a service without video, or the next
    // service's decoder not there yet): the window shows no picture rather
    // than the last one of the service before.
    void OnBreakConnect() override;
    // Waits until the picture of time `start` is due; false when the wait
    // ended by a stop or a flush. late: how late it is then.
    bool WaitForPresentation(REFERENCE_TIME start, bool discontinuity, REFERENCE_TIME *late);
    void SetPhase(Phase phase);
    void Present(const AVFrame *picture, REFERENCE_TIME time);

    VideoRendererFlavour flavour_;
    CCritSec filterLock_;
    std::unique_ptr<CRendererInputPin> input_;

    std::mutex waitMutex_;
    std::condition_variable wake_;
    Phase phase_ = Phase::Stopped;
    uint64_t wakeUps_ = 0; // counts flushes, so a waiting picture gives up
    TimeAnchor anchor_;
    bool shownOnce_ = false;
    REFERENCE_TIME lastShown_ = 0;

    VideoWindowState window_;

    BgraConverter converter_;
    std::atomic<uint64_t> presented_{0};
    std::atomic<uint64_t> dropped_{0};
};

} // namespace tavello::filters

#endif
