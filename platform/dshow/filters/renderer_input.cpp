/*
 * Passes samples and connection events from the input pin to its renderer, and shifts sample times
 * that lie too far from the renderer's clock.
 */
#include "renderer_input.h"

namespace tavello::filters {

CRendererInputPin::CRendererInputPin(CBaseFilter *filter, RendererSampleTarget *target,
                                     CCritSec *lock, HRESULT *phr, const WCHAR *pinName)
    : CBaseInputPin(L"Renderer input", filter, lock, phr, pinName), renderer_(filter),
      target_(target) {}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType *pmt) {
    return target_->Accepts(*pmt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CRendererInputPin::Receive(IMediaSample *sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    return hr == S_OK ? target_->Render(sample) : hr;
}

HRESULT CRendererInputPin::EndOfStream() {
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr == S_OK) {
        renderer_->NotifyEvent(EC_COMPLETE, S_OK, 0);
    }
    return hr;
}

HRESULT CRendererInputPin::BeginFlush() {
    // The base class goes first, so it already refuses new samples when the target drops those
    // waiting.
    HRESULT hr = CBaseInputPin::BeginFlush();
    target_->OnBeginFlush();
    return hr;
}

HRESULT CRendererInputPin::BreakConnect() {
    HRESULT hr = CBaseInputPin::BreakConnect();
    target_->OnBreakConnect();
    return hr;
}

int64_t TimeAnchor::Place(int64_t time, bool discontinuity, int64_t now) {
    // A plain sample stamped 10 s that arrives at 12 s is 2 s late, so the offset becomes 2 s and
    // it is due at 12 s. The offset stays, so the next one, at 10.04 s, is due at 12.04 s.
    int64_t early = time + offset_ - now;
    bool farOff = discontinuity ? (early > kDiscontinuityWindow || early < -kDiscontinuityWindow)
                                : (early > kMaxEarly || early < -kMaxLate);
    if (farOff) {
        offset_ = now - time;
    }
    return time + offset_;
}

} // namespace tavello::filters
