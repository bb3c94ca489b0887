// The TS source filter.
#include "ostrin_usb_ts.h"
#include "class_factory.h"
#include "play/caption_glue.h"
#include "ts_timed_reader.h"

// Only a failed allocation is reported here. A failure inside the stream's construction reaches
// the caller through the same phr, which is passed on to the pin.
COstrinUsbTs::COstrinUsbTs(HRESULT *phr) : CSource(L"", CLSID_OstrinUsbTs) {
    CAutoLock lock(&m_cStateLock);
    // The stream adds itself to the pin array, which then owns it.
    auto *stream = new (std::nothrow) COstrinUsbTsStream(phr, this);
    if (stream == nullptr && phr != nullptr) {
        *phr = E_OUTOFMEMORY;
    }
}

COstrinUsbTs::~COstrinUsbTs() = default;

HRESULT COstrinUsbTs::Create(IBaseFilter **filter) {
    if (filter == nullptr) {
        return E_POINTER;
    }
    *filter = nullptr;
    HRESULT hr = S_OK;
    auto *source = new (std::nothrow) COstrinUsbTs(&hr);
    if (source == nullptr) {
        return E_OUTOFMEMORY;
    }
    // A new filter starts with a count of 0. On success the count goes from 1 to 2 with the query
    // and back to 1, the caller's reference. On failure it falls from 1 to 0 and the filter
    // deletes itself.
    source->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) {
        hr =
            source->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void **>(filter));
    }
    source->NonDelegatingRelease();
    return hr;
}

COstrinUsbTsStream::COstrinUsbTsStream(HRESULT *phr, COstrinUsbTs *parent)
    : CSourceStream(L"", phr, parent, L"A Ostrin USB TS!") {}

COstrinUsbTsStream::~COstrinUsbTsStream() = default;

HRESULT COstrinUsbTsStream::FillBuffer(IMediaSample *sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    BYTE *buffer = nullptr;
    sample->GetPointer(&buffer);
    LONG size = sample->GetSize();
    // The size is signed, so zero or less is caught before the cast could turn it into a huge
    // capacity.
    uint32_t length =
        size > 0 ? TsTimedRead(buffer, static_cast<uint32_t>(size), kTsReadTimeoutMs) : 0;
    if (length != 0) {
        ST_FeedAudioPts(buffer, length);
    }
    sample->SetActualDataLength(static_cast<LONG>(length));
    sample->SetSyncPoint(FALSE);
    // An empty sample is still S_OK, because the base class's loop takes S_FALSE as the end of the
    // stream.
    return S_OK;
}

HRESULT COstrinUsbTsStream::Inactive() {
    // Must come before the base call, which waits for the streaming thread to end. The flag is
    // cleared only afterwards, or the next run would read nothing.
    TsTimedReadSetStopping(true);
    HRESULT hr = CSourceStream::Inactive();
    TsTimedReadSetStopping(false);
    return hr;
}

HRESULT COstrinUsbTsStream::GetMediaType(CMediaType *pmt) {
    if (pmt == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pFilter->pStateLock());
    *pmt = TransportStreamType();
    return S_OK;
}

HRESULT COstrinUsbTsStream::DecideBufferSize(IMemAllocator *allocator,
                                             ALLOCATOR_PROPERTIES *request) {
    if (allocator == nullptr || request == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pFilter->pStateLock());
    request->cBuffers = 1;
    request->cbBuffer = kTsSampleBufferSize;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr)) {
        return hr;
    }
    // TsTimedRead cuts a chunk to the buffer's size and the rest is lost, so a smaller grant, such
    // as 0x80000 bytes, is refused.
    return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}
