/*
 * Shows decoded pictures in a window at the times they are due. A sample enters at Render, which
 * takes the picture's address out of it, waits in WaitForPresentation, decides whether the picture
 * is too late, and has Present scale it and pass it to the window's sink. Stop, Pause, Run and a
 * flush steer that wait through the phase and the flush count, both guarded by waitMutex_, and
 * signal it with wake_. The window methods store and read fields in window_, of which Present
 * takes a copy for each picture.
 */
#include "video_renderer.h"

#include "clock.h"
#include "filter_media_types.h"
#include "video_sink.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tavello::filters {
namespace {

// The graph's clock may be the audio renderer's, which moves with the
// sound played, or one a test moves by hand: a picture waiting for its time
// looks at it again at least this often. On the real clock the sound's
// clock keeps pace with real time, and one look per picture (a 25 Hz
// picture waits up to 40 ms) is enough; should the clock have leapt
// meanwhile, the picture is still not late enough to be dropped.
constexpr REFERENCE_TIME kRealClockLook = CVideoRenderer::kDropLate;
// A test clock of the program moves the sound's clock when the test moves
// it.
constexpr REFERENCE_TIME kTestClockLook = 10 * MILLISECONDS;

const wchar_t *FlavourName(VideoRendererFlavour flavour) {
    switch (flavour) {
    case VideoRendererFlavour::Enhanced:
        return L"Enhanced Video Renderer";
    case VideoRendererFlavour::Vmr9:
        return L"Video Mixing Renderer 9";
    case VideoRendererFlavour::Vmr7:
        return L"Video Mixing Renderer";
    case VideoRendererFlavour::Default:
        // Leaves the switch so that the return below also covers a value outside the enumeration.
        break;
    }
    return L"Video Renderer";
}

} // namespace

CVideoRenderer::CVideoRenderer(VideoRendererFlavour flavour, REFCLSID clsid)
    : CBaseFilter(FlavourName(flavour), &filterLock_, clsid), flavour_(flavour) {
    HRESULT hr = S_OK;
    // The cast is needed here: RendererSampleTarget is a private base, so make_unique could not do
    // the conversion itself.
    input_ = std::make_unique<CRendererInputPin>(this, static_cast<RendererSampleTarget *>(this),
                                                 &filterLock_, &hr, L"VMR Input0");
}

CVideoRenderer::~CVideoRenderer() = default;

// The flavour decides which interfaces are answered: Enhanced gives IMFGetService but no
// IVideoWindow, VMR-9 and VMR-7 each add their own aspect-ratio control to IVideoWindow, and
// Default has IVideoWindow alone. The display control is not answered here but through GetService.
HRESULT CVideoRenderer::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    bool enhanced = flavour_ == VideoRendererFlavour::Enhanced;
    if (riid == IID_IVideoWindow && !enhanced) {
        return GetInterface(static_cast<IVideoWindow *>(this), ppv);
    }
    if (riid == IID_IMFGetService && enhanced) {
        return GetInterface(static_cast<IMFGetService *>(this), ppv);
    }
    if (riid == IID_IVMRAspectRatioControl9 && flavour_ == VideoRendererFlavour::Vmr9) {
        return GetInterface(static_cast<IVMRAspectRatioControl9 *>(this), ppv);
    }
    if (riid == IID_IVMRAspectRatioControl && flavour_ == VideoRendererFlavour::Vmr7) {
        return GetInterface(static_cast<IVMRAspectRatioControl *>(this), ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// The pin stays owned by input_; an index other than 0 gives null.
CBasePin *CVideoRenderer::GetPin(int n) {
    return n == 0 ? input_.get() : nullptr;
}

void CVideoRenderer::SetPhase(Phase phase) {
    std::lock_guard<std::mutex> lock(waitMutex_);
    // Only leaving Stopped starts a new run. Going between Paused and Running keeps the time axis
    // and the record of what was shown, so playback resumes where it was.
    if (phase_ == Phase::Stopped && phase != Phase::Stopped) {
        anchor_.Reset();
        shownOnce_ = false;
    }
    phase_ = phase;
    wake_.notify_all();
}

bool CVideoRenderer::Accepts(const AM_MEDIA_TYPE &type) {
    return IsPictureMediaType(type);
}

void CVideoRenderer::OnBeginFlush() {
    std::lock_guard<std::mutex> lock(waitMutex_);
    // A count rather than a flag: a waiting picture compares it with the value it saw on entry, so
    // a flush ends the waits in progress without anyone having to clear it for later pictures.
    ++wakeUps_;
    shownOnce_ = false;
    wake_.notify_all();
}

void CVideoRenderer::OnBreakConnect() {
    const OAHWND owner = window_.Snapshot().owner;
    if (owner != 0) {
        dshow::ClearVideoWindow(owner);
    }
}

HRESULT CVideoRenderer::Stop() {
    // A picture waiting for its time lets go first, so the upstream thread
    // is not held while the pins go inactive.
    SetPhase(Phase::Stopped);
    return CBaseFilter::Stop();
}

HRESULT CVideoRenderer::Pause() {
    HRESULT hr = CBaseFilter::Pause();
    SetPhase(Phase::Paused);
    return hr;
}

HRESULT CVideoRenderer::Run(REFERENCE_TIME start) {
    // The base class takes the new start time before the phase changes, because a picture released
    // by the change reads the stream time at once.
    HRESULT hr = CBaseFilter::Run(start);
    SetPhase(Phase::Running);
    return hr;
}

// Loops until the picture is due, looking at the phase, the flush count and the clock afresh after
// each wake-up, so spurious wake-ups do no harm. waitMutex_ is held except while sleeping on
// wake_, so a change cannot slip in between the checks and the sleep.
bool CVideoRenderer::WaitForPresentation(REFERENCE_TIME start, bool discontinuity,
                                         REFERENCE_TIME *late) {
    std::unique_lock<std::mutex> lock(waitMutex_);
    uint64_t wakeUps = wakeUps_;
    bool placed = false;
    REFERENCE_TIME due = start;
    for (;;) {
        if (phase_ == Phase::Stopped || wakeUps_ != wakeUps) {
            return false;
        }
        // No time limit is needed: a phase change or a flush notifies wake_. Even the first
        // picture is held here until Run.
        if (phase_ == Phase::Paused) {
            wake_.wait(lock);
            continue;
        }
        REFERENCE_TIME now = 0;
        if (FAILED(StreamTime(now))) {
            *late = 0; // no clock: show pictures as they come
            return true;
        }
        // The due time is fixed once per picture. Placing it again at a later look could move the
        // axis if the clock had leapt in between, and the picture would no longer count as late.
        if (!placed) {
            due = anchor_.Place(start, discontinuity, now);
            placed = true;
        }
        // The first picture of a run, or after a flush, is shown as soon as
        // it is decoded, as a renderer shows it while pausing; the pictures
        // after it keep to their times.
        if (now >= due || !shownOnce_) {
            *late = std::max<REFERENCE_TIME>(now - due, 0);
            return true;
        }
        const REFERENCE_TIME look = os::realClockInForce() ? kRealClockLook : kTestClockLook;
        // Reference times are in 100 ns units, so dividing by 10 gives microseconds. A picture due
        // in 40 ms (400000 units) sleeps 40000 us on the real clock, but at most 10000 us at a
        // time on a test clock.
        auto wait = std::chrono::microseconds(std::min(due - now, look) / 10);
        wake_.wait_for(lock, wait);
    }
}

// The sample's buffer holds the address of an AVFrame, not pixels. A sample too short for an
// address, or without a buffer, is passed over with S_OK so the stream goes on; S_FALSE tells the
// caller that a stop or flush ended the wait.
HRESULT CVideoRenderer::Render(IMediaSample *sample) {
    BYTE *data = nullptr;
    const AVFrame *picture = nullptr;
    if (sample->GetActualDataLength() < static_cast<LONG>(sizeof picture) ||
        FAILED(sample->GetPointer(&data))) {
        return S_OK;
    }
    // Copying the bytes puts no demand on the buffer's alignment.
    std::memcpy(&picture, data, sizeof picture);
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    bool timed = sample->GetTime(&start, &end) == S_OK;
    REFERENCE_TIME late = 0;
    if (timed && !WaitForPresentation(start, sample->IsDiscontinuity() == S_OK, &late)) {
        return S_FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(waitMutex_);
        // With the last picture shown at 10.0 s, one for 10.4 s that is 80 ms late is dropped,
        // while one for 10.6 s is shown although just as late, because more than 500 ms of stream
        // time have passed.
        bool showSomething = !shownOnce_ || start - lastShown_ > kShowAtLeastEvery;
        if (timed && late > kDropLate && !showSomething) {
            dropped_.fetch_add(1);
            return S_OK;
        }
        shownOnce_ = true;
        lastShown_ = start;
    }
    // Runs without waitMutex_, so scaling a picture does not hold up a stop or a flush.
    Present(picture, start);
    return S_OK;
}

// Works from one snapshot of the window fields, so a change made meanwhile takes effect with the
// next picture. The checks run in order: the converter is reached only once the sink has supplied
// a size. A picture counts as presented only if the sink takes it, otherwise as dropped.
void CVideoRenderer::Present(const AVFrame *picture, REFERENCE_TIME time) {
    VideoWindowFields window = window_.Snapshot();
    int width = 0;
    int height = 0;
    if (window.owner == 0 || window.visible == OAFALSE ||
        !dshow::VideoSinkClientSize(window.owner, &width, &height) ||
        !converter_.Convert(picture, width, height, window.aspectMode != 0)) {
        dropped_.fetch_add(1);
        return;
    }
    dshow::VideoFrame frame{
        converter_.Pixels(), converter_.Width(), converter_.Height(), converter_.Stride(), time,
        converter_.Hold()};
    if (dshow::PresentVideoFrame(window.owner, frame)) {
        presented_.fetch_add(1);
    } else {
        dropped_.fetch_add(1);
    }
}

HRESULT CVideoRenderer::put_Owner(OAHWND owner) {
    return window_.Put(&VideoWindowFields::owner, owner);
}

HRESULT CVideoRenderer::get_Owner(OAHWND *owner) {
    return window_.Get(&VideoWindowFields::owner, owner);
}

HRESULT CVideoRenderer::put_WindowStyle(LONG style) {
    return window_.Put(&VideoWindowFields::style, style);
}

HRESULT CVideoRenderer::get_WindowStyle(LONG *style) {
    return window_.Get(&VideoWindowFields::style, style);
}

HRESULT CVideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    window_.Put(&VideoWindowFields::left, left);
    window_.Put(&VideoWindowFields::top, top);
    window_.Put(&VideoWindowFields::width, width);
    return window_.Put(&VideoWindowFields::height, height);
}

HRESULT CVideoRenderer::GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    VideoWindowFields window = window_.Snapshot();
    *left = window.left;
    *top = window.top;
    *width = window.width;
    *height = window.height;
    return S_OK;
}

HRESULT CVideoRenderer::put_Visible(LONG visible) {
    // Any nonzero value is stored as OATRUE (-1), so get_Visible returns one of the two constants.
    return window_.Put(&VideoWindowFields::visible, visible != OAFALSE ? OATRUE : OAFALSE);
}

HRESULT CVideoRenderer::get_Visible(LONG *visible) {
    return window_.Get(&VideoWindowFields::visible, visible);
}

HRESULT CVideoRenderer::put_MessageDrain(OAHWND drain) {
    return window_.Put(&VideoWindowFields::drain, drain);
}

HRESULT CVideoRenderer::get_MessageDrain(OAHWND *drain) {
    return window_.Get(&VideoWindowFields::drain, drain);
}

HRESULT CVideoRenderer::HideCursor(LONG hide) {
    return window_.Put(&VideoWindowFields::cursorHidden, hide != OAFALSE ? OATRUE : OAFALSE);
}

HRESULT CVideoRenderer::IsCursorHidden(LONG *hidden) {
    return window_.Get(&VideoWindowFields::cursorHidden, hidden);
}

HRESULT CVideoRenderer::GetService(REFGUID service, REFIID riid, void **ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    // Only this pair of service and interface is offered; for others the out pointer is cleared
    // before failing.
    if (service != MR_VIDEO_RENDER_SERVICE || riid != IID_IMFVideoDisplayControl) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return GetInterface(static_cast<IMFVideoDisplayControl *>(this), ppv);
}

HRESULT CVideoRenderer::SetVideoWindow(OAHWND window) {
    return put_Owner(window);
}

HRESULT CVideoRenderer::GetVideoWindow(OAHWND *window) {
    return get_Owner(window);
}

HRESULT CVideoRenderer::SetVideoPosition(const MFVideoNormalizedRect *, const RECT *destination) {
    if (destination == nullptr) {
        return E_POINTER;
    }
    return window_.Put(&VideoWindowFields::destination, *destination);
}

HRESULT CVideoRenderer::GetVideoPosition(MFVideoNormalizedRect *source, RECT *destination) {
    if (source == nullptr) {
        return E_POINTER;
    }
    *source = {0.0f, 0.0f, 1.0f, 1.0f};
    return window_.Get(&VideoWindowFields::destination, destination);
}

// One override serves all three interfaces that declare it. The mode is stored as given, and
// Present letterboxes for any nonzero value.
HRESULT CVideoRenderer::SetAspectRatioMode(DWORD mode) {
    return window_.Put(&VideoWindowFields::aspectMode, mode);
}

HRESULT CVideoRenderer::GetAspectRatioMode(DWORD *mode) {
    return window_.Get(&VideoWindowFields::aspectMode, mode);
}

} // namespace tavello::filters
