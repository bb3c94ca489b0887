#include "push_demux_pins.h"

#include "com_types.h"
#include "filter_media_types.h"
#include "push_demux_filter.h"

#include <algorithm>
#include <cstring>

namespace tavello::filters {
namespace {

// Samples of the allocator each output asks for; a larger PES goes out in
// several.
constexpr LONG kSampleCount = 4;
constexpr LONG kVideoSampleSize = 512 * 1024;
constexpr LONG kOtherSampleSize = 64 * 1024;
// Queue limits: well over the time a broadcast sends ahead of presentation.
constexpr size_t kQueueUnits = 2000;
constexpr size_t kVideoQueueBytes = 32 * 1024 * 1024;
constexpr size_t kOtherQueueBytes = 4 * 1024 * 1024;
// A picture reaches its renderer well after the first time stamp of the run
// arrived: the stick hands the stream on in chunks, a unit is complete only
// when the next one starts, and the decoder holds pictures back for
// reordering. Samples are stamped this much later than their place on the
// run's axis, so that sound and pictures start together instead of every
// picture coming too late to be shown.
constexpr REFERENCE_TIME kPresentationDelay = 500 * 10000;

EsFormat FormatOf(const EsOutput &output) {
    return {output.streamType, output.kind, output.dolbyDescriptor, output.pid,
            output.programNumber};
}

} // namespace

CPushDemuxInputPin::CPushDemuxInputPin(CPushDemuxFilter *filter, CCritSec *lock, HRESULT *phr)
    : CBaseInputPin(L"Push demultiplexer input", filter, lock, phr, L"MPEG-2 Stream"),
      demux_(filter) {}

HRESULT CPushDemuxInputPin::CheckMediaType(const CMediaType *pmt) {
    return IsTransportStreamType(*pmt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CPushDemuxInputPin::CompleteConnect(IPin *receivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    if (SUCCEEDED(hr)) {
        demux_->OnInputConnected();
    }
    return hr;
}

HRESULT CPushDemuxInputPin::Receive(IMediaSample *sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) {
        return hr;
    }
    BYTE *data = nullptr;
    LONG length = sample->GetActualDataLength();
    // Empty samples come after a flush of the source's ring or while no
    // data arrives: nothing to do.
    if (length > 0 && SUCCEEDED(sample->GetPointer(&data))) {
        demux_->ReceiveStream(data, static_cast<size_t>(length));
    }
    return S_OK;
}

HRESULT CPushDemuxInputPin::EndOfStream() {
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr == S_OK) {
        for (CPushDemuxOutputPin *output : demux_->Outputs()) {
            output->EnqueueEndOfStream();
        }
    }
    return hr;
}

HRESULT CPushDemuxInputPin::BeginFlush() {
    CBaseInputPin::BeginFlush();
    for (CPushDemuxOutputPin *output : demux_->Outputs()) {
        output->Flush(true);
    }
    return S_OK;
}

HRESULT CPushDemuxInputPin::EndFlush() {
    for (CPushDemuxOutputPin *output : demux_->Outputs()) {
        output->Flush(false);
    }
    return CBaseInputPin::EndFlush();
}

CPushDemuxOutputPin::CPushDemuxOutputPin(CPushDemuxFilter *filter, CCritSec *lock, HRESULT *phr,
                                         const EsOutput &output)
    : CBaseOutputPin(L"Push demultiplexer output", filter, lock, phr,
                     dshow::Widen(output.name).c_str()),
      demux_(filter), output_(output),
      queue_(kQueueUnits, IsVideoKind(output.kind) ? kVideoQueueBytes : kOtherQueueBytes) {
    if (!MakeEsMediaType(FormatOf(output), &type_) && phr != nullptr) {
        *phr = E_OUTOFMEMORY;
    }
}

CPushDemuxOutputPin::~CPushDemuxOutputPin() {
    queue_.Close();
    if (thread_.joinable()) {
        thread_.join();
    }
}

HRESULT CPushDemuxOutputPin::CheckMediaType(const CMediaType *pmt) {
    return *pmt == type_ ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CPushDemuxOutputPin::GetMediaType(int position, CMediaType *pmt) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    *pmt = type_;
    return S_OK;
}

HRESULT CPushDemuxOutputPin::DecideBufferSize(IMemAllocator *allocator,
                                              ALLOCATOR_PROPERTIES *request) {
    request->cBuffers = std::max(request->cBuffers, kSampleCount);
    request->cbBuffer = std::max(request->cbBuffer,
                                 IsVideoKind(output_.kind) ? kVideoSampleSize : kOtherSampleSize);
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr)) {
        return hr;
    }
    return actual.cBuffers >= 1 && actual.cbBuffer >= 1 ? S_OK : E_FAIL;
}

HRESULT CPushDemuxOutputPin::CompleteConnect(IPin *receivePin) {
    HRESULT hr = CBaseOutputPin::CompleteConnect(receivePin);
    if (SUCCEEDED(hr)) {
        demux_->OnOutputConnectionChanged(nullptr);
    }
    return hr;
}

HRESULT CPushDemuxOutputPin::BreakConnect() {
    HRESULT hr = CBaseOutputPin::BreakConnect();
    // Still counted as connected until the base class lets go of the peer.
    demux_->OnOutputConnectionChanged(this);
    return hr;
}

HRESULT CPushDemuxOutputPin::Active() {
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) {
        return hr;
    }
    queue_.Open();
    thread_ = std::thread(&CPushDemuxOutputPin::DeliveryLoop, this);
    return S_OK;
}

HRESULT CPushDemuxOutputPin::Inactive() {
    queue_.Close();
    HRESULT hr = CBaseOutputPin::Inactive(); // wakes a wait for a free sample
    if (thread_.joinable()) {
        thread_.join();
    }
    queue_.Clear();
    return hr;
}

void CPushDemuxOutputPin::Enqueue(const EsUnit &unit) {
    queue_.Push({std::vector<uint8_t>(unit.data, unit.data + unit.size), unit.time,
                 unit.discontinuity, false});
}

void CPushDemuxOutputPin::EnqueueEndOfStream() {
    queue_.Push({{}, std::nullopt, false, true});
}

void CPushDemuxOutputPin::Flush(bool begin) {
    if (!IsConnected()) {
        return;
    }
    if (begin) {
        queue_.Clear();
        DeliverBeginFlush();
    } else {
        DeliverEndFlush();
    }
}

void CPushDemuxOutputPin::DeliveryLoop() {
    while (std::optional<QueuedUnit> unit = queue_.Pop()) {
        if (unit->endOfStream) {
            DeliverEndOfStream();
        } else if (DeliverUnit(*unit) == VFW_E_NOT_COMMITTED) {
            return; // stopping
        }
    }
}

HRESULT CPushDemuxOutputPin::DeliverUnit(const QueuedUnit &unit) {
    size_t offset = 0;
    do {
        IMediaSample *sample = nullptr;
        HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return hr;
        }
        BYTE *buffer = nullptr;
        sample->GetPointer(&buffer);
        size_t piece = std::min(unit.data.size() - offset, static_cast<size_t>(sample->GetSize()));
        std::memcpy(buffer, unit.data.data() + offset, piece);
        sample->SetActualDataLength(static_cast<LONG>(piece));
        // The time and the discontinuity belong to the start of the unit.
        bool first = offset == 0;
        if (first && unit.time) {
            REFERENCE_TIME start = *unit.time + kPresentationDelay;
            sample->SetTime(&start, nullptr);
        }
        sample->SetDiscontinuity(first && unit.discontinuity);
        sample->SetSyncPoint(first);
        hr = Deliver(sample);
        sample->Release();
        offset += piece;
        if (hr != S_OK) {
            return hr;
        }
    } while (offset < unit.data.size());
    return S_OK;
}

} // namespace tavello::filters
