/*
 * Connects the filter graph to AudioPlayback: samples arriving at the input pin are copied into
 * its queue, and its clock is handed out as the graph's reference clock. State changes go to the
 * base class and to the playback, in an order that differs: Stop frees the playback first, while
 * Pause and Run touch it only after the base class succeeded. A full queue blocks Render, which
 * holds the sender back to the pace of the sound.
 */
#include "audio_renderer.h"

#include "class_factory.h"
#include "filter_media_types.h"
#include "pcm_converter.h"

#include <cstring>

namespace tavello::filters {

CAudioRenderer::CAudioRenderer(std::unique_ptr<AudioOutput> output)
    : CBaseFilter(L"Default DirectSound Device", &filterLock_, CLSID_DSoundRender),
      playback_(output ? std::move(output) : OpenAudioOutput()) {
    HRESULT hr = S_OK;
    input_ = std::make_unique<CRendererInputPin>(this, static_cast<RendererSampleTarget *>(this),
                                                 &filterLock_, &hr, L"Audio Input pin (rendered)");
}

CAudioRenderer::~CAudioRenderer() {
    playback_.Stop();
}

HRESULT CAudioRenderer::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    // The base class does not offer this interface, so it is answered here.
    if (riid == IID_IReferenceClock) {
        return GetInterface(static_cast<IReferenceClock *>(this), ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin *CAudioRenderer::GetPin(int n) {
    return n == 0 ? input_.get() : nullptr;
}

HRESULT CAudioRenderer::Stop() {
    // A sample waiting for room in the queue lets go first.
    playback_.Stop();
    return CBaseFilter::Stop();
}

HRESULT CAudioRenderer::Pause() {
    HRESULT hr = CBaseFilter::Pause();
    if (SUCCEEDED(hr)) {
        playback_.Pause();
    }
    return hr;
}

HRESULT CAudioRenderer::Run(REFERENCE_TIME start) {
    HRESULT hr = CBaseFilter::Run(start);
    if (SUCCEEDED(hr)) {
        playback_.Run(StartOnOwnClock(start));
    }
    return hr;
}

REFERENCE_TIME CAudioRenderer::StartOnOwnClock(REFERENCE_TIME start) {
    REFERENCE_TIME graphNow = 0;
    // The start needs no conversion when it was given on this very clock, and cannot be converted
    // without a graph clock to read.
    if (m_pClock == nullptr || m_pClock == static_cast<IReferenceClock *>(this) ||
        FAILED(m_pClock->GetTime(&graphNow))) {
        return start;
    }
    // Only the distance to the start carries over between clocks: a start at 50.1 s when the graph
    // clock says 50 s and this clock 2 s becomes 2.1 s.
    return playback_.ClockTime() + (start - graphNow);
}

HRESULT CAudioRenderer::GetTime(REFERENCE_TIME *time) {
    if (time == nullptr) {
        return E_POINTER;
    }
    *time = playback_.ClockTime();
    return S_OK;
}

bool CAudioRenderer::Accepts(const AM_MEDIA_TYPE &type) {
    return IsPcmMediaType(type);
}

HRESULT CAudioRenderer::Render(IMediaSample *sample) {
    BYTE *data = nullptr;
    LONG length = sample->GetActualDataLength();
    // Less than one frame is nothing to play; S_OK lets the stream go on.
    if (length < kPcmBytesPerFrame || FAILED(sample->GetPointer(&data))) {
        return S_OK;
    }
    // Rounds down to whole frames: 4098 bytes at 4 per frame give 1024 frames, 2048 values, and
    // the last 2 bytes are left out.
    std::vector<int16_t> samples(static_cast<size_t>(length / kPcmBytesPerFrame) * kPcmChannels);
    std::memcpy(samples.data(), data, samples.size() * sizeof(int16_t));
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    std::optional<int64_t> time;
    if (sample->GetTime(&start, &end) == S_OK) {
        time = start;
    }
    bool queued = playback_.Push(std::move(samples), time, sample->IsDiscontinuity() == S_OK);
    // S_FALSE tells the sender that a stop or flush turned the sample away, so it sends no more of
    // this sound.
    return queued ? S_OK : S_FALSE;
}

} // namespace tavello::filters
