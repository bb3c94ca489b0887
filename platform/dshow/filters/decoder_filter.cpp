/*
 * Decodes one elementary stream: compressed samples enter at the input pin, pass through a decoder
 * and leave the output pin as picture references or PCM. The decoder is made at the first sample
 * that allows it, dropped on Stop and reset on a flush. Decoding and delivery run on the sender's
 * thread with receiveMutex_ held, so a blocked renderer also blocks whoever wants that mutex.
 * Flush and stop therefore free the downstream side before they touch the decoder. A discontinuity
 * is remembered until the next frame comes out, which may be several samples later.
 */
#include "decoder_filter.h"

#include "es_kind.h"
#include "osal.h"
#include "pcm_converter.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace tavello::filters {
namespace {

// Few are enough for pictures, as each sample holds just a pointer to a frame.
constexpr LONG kPictureSamples = 2;
constexpr LONG kSoundSamples = 8;
// In bytes: 8192 frames of 16-bit stereo, about 170 ms. Longer sound is split by DeliverBytes.
constexpr LONG kSoundSampleSize = 32 * 1024;

const wchar_t *RoleName(DecoderRole role) {
    switch (role) {
    case DecoderRole::Hevc:
        return L"HEVC decoder";
    case DecoderRole::Mpeg2Video:
        return L"MPEG-2 video decoder";
    case DecoderRole::DolbyAudio:
        return L"Dolby Digital Plus decoder";
    case DecoderRole::MpegAudio:
        break;
    }
    return L"MPEG audio decoder";
}

std::optional<int64_t> FrameTime(const AVFrame *frame) {
    // A frame without a time stamp is sent on without a time, and the audio playback then plays it
    // as it comes.
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    return frame->best_effort_timestamp;
}

} // namespace

CDecoderInputPin::CDecoderInputPin(CDecoderFilter *filter, CCritSec *lock, HRESULT *phr)
    : CBaseInputPin(L"Decoder input", filter, lock, phr, L"In"), decoder_(filter) {}

HRESULT CDecoderInputPin::CheckMediaType(const CMediaType *pmt) {
    std::optional<EsFormat> format = ReadEsFormat(*pmt);
    return format && decoder_->Decodes(format->kind) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CDecoderInputPin::Receive(IMediaSample *sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // S_FALSE, the base class's answer during a flush, is passed back too, so nothing is decoded
    // until the flush ends.
    if (hr != S_OK) {
        return hr;
    }
    return decoder_->Decode(sample);
}

HRESULT CDecoderInputPin::EndOfStream() {
    HRESULT hr = CBaseInputPin::EndOfStream();
    // Drain sends out the frames still held and then passes the end of stream on itself.
    return hr == S_OK ? decoder_->Drain() : hr;
}

HRESULT CDecoderInputPin::BeginFlush() {
    // The order matters. First this pin refuses new samples, then the flush downstream frees a
    // Receive that waits in the renderer, and only then can Discard get receiveMutex_, which that
    // Receive holds. With Discard first, it would wait for a delivery that nothing has released
    // yet.
    CBaseInputPin::BeginFlush();
    auto *output = static_cast<CDecoderOutputPin *>(decoder_->GetPin(1));
    HRESULT hr = output->IsConnected() ? output->DeliverBeginFlush() : S_OK;
    decoder_->Discard();
    return hr;
}

HRESULT CDecoderInputPin::EndFlush() {
    auto *output = static_cast<CDecoderOutputPin *>(decoder_->GetPin(1));
    // Downstream leaves the flush before this pin takes samples again; the other way round, a new
    // sample could be decoded and then refused by the renderer.
    HRESULT hr = output->IsConnected() ? output->DeliverEndFlush() : S_OK;
    CBaseInputPin::EndFlush();
    return hr;
}

CDecoderOutputPin::CDecoderOutputPin(CDecoderFilter *filter, CCritSec *lock, HRESULT *phr,
                                     bool video)
    : CBaseOutputPin(L"Decoder output", filter, lock, phr, L"Out"), video_(video) {}

HRESULT CDecoderOutputPin::CheckMediaType(const CMediaType *pmt) {
    bool accepted = video_ ? IsPictureMediaType(*pmt) : IsPcmMediaType(*pmt);
    return accepted ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CDecoderOutputPin::GetMediaType(int position, CMediaType *pmt) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    // One type is offered, at position 0; a later position ends the enumeration.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    if (video_) {
        MakePictureMediaType(pmt);
        return S_OK;
    }
    return MakePcmMediaType(pmt) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDecoderOutputPin::DecideBufferSize(IMemAllocator *allocator,
                                            ALLOCATOR_PROPERTIES *request) {
    // A larger wish of the other side stands; these are lower limits.
    request->cBuffers = std::max(request->cBuffers, video_ ? kPictureSamples : kSoundSamples);
    request->cbBuffer =
        std::max<LONG>(request->cbBuffer, video_ ? sizeof(AVFrame *) : kSoundSampleSize);
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr)) {
        return hr;
    }
    // The allocator may grant less than asked. A picture needs room for its pointer, while sound
    // makes do with smaller buffers because it is split.
    return actual.cbBuffer >= static_cast<LONG>(sizeof(AVFrame *)) ? S_OK : E_FAIL;
}

CDecoderFilter::CDecoderFilter(DecoderRole role, REFCLSID clsid)
    : CBaseFilter(RoleName(role), &filterLock_, clsid), role_(role),
      options_({HEVC_DEMULTIPLEXER_MODE, HEVC_ERROR_CONCEALMENT, HEVC_HARDWARE_ACCELERATION}) {
    HRESULT hr = S_OK;
    input_ = std::make_unique<CDecoderInputPin>(this, &filterLock_, &hr);
    output_ = std::make_unique<CDecoderOutputPin>(this, &filterLock_, &hr, IsVideo());
}

CDecoderFilter::~CDecoderFilter() = default;

HRESULT CDecoderFilter::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    // Only the HEVC role offers the settings interface; the other roles answer as if it did not
    // exist.
    if (riid == IID_IModuleConfig && role_ == DecoderRole::Hevc) {
        return GetInterface(static_cast<IModuleConfig *>(this), ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin *CDecoderFilter::GetPin(int n) {
    if (n == 0) {
        return input_.get();
    }
    return n == 1 ? output_.get() : nullptr;
}

bool CDecoderFilter::IsVideo() const {
    return role_ == DecoderRole::Hevc || role_ == DecoderRole::Mpeg2Video;
}

bool CDecoderFilter::Decodes(EsKind kind) const {
    switch (role_) {
    case DecoderRole::Hevc:
        return kind == EsKind::Hevc;
    case DecoderRole::Mpeg2Video:
        return kind == EsKind::Video;
    case DecoderRole::DolbyAudio:
        return kind == EsKind::Ac3;
    case DecoderRole::MpegAudio:
        break;
    }
    // This role takes several kinds of stream; which codec fits is settled in EnsureDecoder.
    return kind == EsKind::Audio || kind == EsKind::Aac || kind == EsKind::Aac1;
}

HRESULT CDecoderFilter::Stop() {
    // The base class goes first: it decommits the output allocator, so a delivery waiting for a
    // free sample fails and lets go of receiveMutex_, which is taken next.
    HRESULT hr = CBaseFilter::Stop();
    // The next run starts with a fresh decoder, after any sample in work.
    std::lock_guard<std::mutex> lock(receiveMutex_);
    decoder_.reset();
    pendingDiscontinuity_ = false;
    return hr;
}

HRESULT CDecoderFilter::SetValue(const GUID *param, const VARIANT *value) {
    return options_.Set(param, value);
}

HRESULT CDecoderFilter::GetValue(const GUID *param, VARIANT *value) {
    return options_.Get(param, value);
}

HRESULT CDecoderFilter::CommitChanges(VARIANT *reason) {
    options_.Commit();
    // A request for hardware acceleration is accepted and logged, not refused; an option without a
    // value counts as 0.
    if (options_.Committed(HEVC_HARDWARE_ACCELERATION).value_or(0) != 0) {
        OSAL_DebugPrint("HEVC decoder: hardware acceleration is not available; decoding in "
                        "software\n");
    }
    if (reason != nullptr) {
        // The caller gets an empty variant, since no change is reported as failed.
        VariantInit(reason);
    }
    return S_OK;
}

// Called with receiveMutex_ held. False means that this sample is dropped; the next one tries
// again.
bool CDecoderFilter::EnsureDecoder(const uint8_t *data, size_t size) {
    if (decoder_) {
        return true;
    }
    std::optional<EsFormat> format = ReadEsFormat(input_->CurrentMediaType());
    if (!format) {
        return false;
    }
    const char *codec = CodecForStream(format->kind, static_cast<uint8_t>(format->dolbyDescriptor));
    if (format->kind == EsKind::Audio) {
        // For this kind the media type does not settle the codec, so it is read from the data and
        // replaces the choice above.
        codec = MpegAudioCodec(data, size); // null until a frame header came
    }
    if (codec == nullptr) {
        return false;
    }
    decoder_ = EsDecoder::Create(codec);
    // The flag outlives Stop, so a missing codec is logged once per filter and not for each
    // sample.
    if (!decoder_ && !decoderMissingLogged_) {
        decoderMissingLogged_ = true;
        OSAL_DebugPrint("decoder filter: FFmpeg cannot decode \"%s\"; the stream is dropped\n",
                        codec);
    }
    return decoder_ != nullptr;
}

HRESULT CDecoderFilter::Decode(IMediaSample *sample) {
    // Held through decoding and delivery, so Stop, Drain and Discard cannot change the decoder in
    // the middle of a sample.
    std::lock_guard<std::mutex> lock(receiveMutex_);
    BYTE *data = nullptr;
    LONG length = sample->GetActualDataLength();
    if (length <= 0 || FAILED(sample->GetPointer(&data))) {
        // An empty or unreadable sample is skipped; an error here would end the stream.
        return S_OK;
    }
    const bool discontinuity = sample->IsDiscontinuity() == S_OK;
    if (discontinuity && decoder_ && std::strcmp(decoder_->CodecName(), "hevc") == 0) {
        // The stream was spliced. HEVC orders pictures by a count that starts
        // again in the new stream: the pictures held for reordering belong to
        // the stream before and come out first. (MPEG-2 orders by the
        // pictures' kind and decodes on across the splice.)
        decoder_->Drain([this](const AVFrame *frame) { DeliverFrame(frame); });
    }
    // Set after the drain above, so the old stream's last pictures do not carry the mark. It is
    // added, not assigned: a later sample without the mark must not clear one that no frame has
    // taken yet.
    pendingDiscontinuity_ |= discontinuity;
    if (!EnsureDecoder(data, static_cast<size_t>(length))) {
        return S_OK;
    }
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    std::optional<int64_t> time;
    if (sample->GetTime(&start, &end) == S_OK) {
        time = start;
    }
    decoder_->Decode(data, static_cast<size_t>(length), time,
                     [this](const AVFrame *frame) { DeliverFrame(frame); });
    return S_OK;
}

HRESULT CDecoderFilter::Drain() {
    {
        // The mutex covers the held frames only and is free again when the end of stream goes out,
        // which has to follow the last frame.
        std::lock_guard<std::mutex> lock(receiveMutex_);
        if (decoder_) {
            decoder_->Drain([this](const AVFrame *frame) { DeliverFrame(frame); });
        }
    }
    return output_->IsConnected() ? output_->DeliverEndOfStream() : S_OK;
}

void CDecoderFilter::Discard() {
    std::lock_guard<std::mutex> lock(receiveMutex_);
    if (decoder_) {
        // The decoder itself stays, unlike in Stop, and goes on with the data after the flush.
        decoder_->Reset();
    }
}

void CDecoderFilter::DeliverFrame(const AVFrame *frame) {
    bool discontinuity = pendingDiscontinuity_;
    // Cleared with the first frame, so the frames after it count as continuous.
    pendingDiscontinuity_ = false;
    if (IsVideo()) {
        DeliverPicture(frame, discontinuity);
    } else {
        DeliverSound(frame, discontinuity);
    }
}

void CDecoderFilter::DeliverPicture(const AVFrame *frame, bool discontinuity) {
    // The picture goes by reference: the renderer uses it during its
    // Receive, which returns before the decoder reuses the frame.
    DeliverBytes(reinterpret_cast<const uint8_t *>(&frame), sizeof frame, FrameTime(frame),
                 discontinuity);
}

void CDecoderFilter::DeliverSound(const AVFrame *frame, bool discontinuity) {
    // The buffer is a member so that its memory is used again; the old sound must go first.
    pcmBuffer_.clear();
    if (pcm_.Convert(frame, pcmBuffer_) && !pcmBuffer_.empty()) {
        DeliverBytes(reinterpret_cast<const uint8_t *>(pcmBuffer_.data()),
                     pcmBuffer_.size() * sizeof(int16_t), FrameTime(frame), discontinuity);
    }
}

// Sends the bytes in as many samples as they need; each sample of sound
// carries the time of its first frame.
HRESULT CDecoderFilter::DeliverBytes(const uint8_t *data, size_t size, std::optional<int64_t> time,
                                     bool discontinuity) {
    size_t offset = 0;
    while (offset < size) {
        IMediaSample *sample = nullptr;
        // Can wait until the renderer gives a sample back; it fails once the allocator is
        // decommitted.
        HRESULT hr = output_->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return hr;
        }
        BYTE *buffer = nullptr;
        sample->GetPointer(&buffer);
        size_t room = static_cast<size_t>(sample->GetSize());
        // Sound is cut at whole sample frames.
        size_t piece = std::min(size - offset, IsVideo() ? room : room - room % kPcmBytesPerFrame);
        // A buffer smaller than one frame would leave offset where it is and the loop would not
        // end.
        if (piece == 0) {
            sample->Release();
            return VFW_E_BUFFER_OVERFLOW;
        }
        std::memcpy(buffer, data + offset, piece);
        sample->SetActualDataLength(static_cast<LONG>(piece));
        // The second piece of 40000 bytes starts at offset 32768, which is frame 8192, so its time
        // is about 170.7 ms after the first. A picture fits in one piece, so offset is 0 and its
        // time goes out unchanged.
        if (time) {
            REFERENCE_TIME start =
                *time + PcmFramesToTime(static_cast<int64_t>(offset / kPcmBytesPerFrame));
            sample->SetTime(&start, nullptr);
        }
        // Only the first piece follows a break; the others continue it.
        sample->SetDiscontinuity(offset == 0 && discontinuity);
        sample->SetSyncPoint(TRUE);
        hr = output_->Deliver(sample);
        // Gives up this method's reference before the result is looked at, so it is released on
        // either way out.
        sample->Release();
        offset += piece;
        // S_FALSE counts too: after a flush or stop downstream the remaining pieces are not sent.
        if (hr != S_OK) {
            return hr;
        }
    }
    return S_OK;
}

} // namespace tavello::filters
