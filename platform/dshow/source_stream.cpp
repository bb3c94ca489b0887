// The streaming thread of a push-source pin.
#include "source.h"

CSourceStream::CSourceStream(const WCHAR *objectName, HRESULT *phr, CSource *source,
                             const WCHAR *pinName)
    : CBaseOutputPin(objectName, source, source->pStateLock(), phr, pinName), m_pFilter(source) {
    HRESULT hr = source->AddPin(this);
    if (FAILED(hr) && phr != nullptr) {
        *phr = hr;
    }
}

CSourceStream::~CSourceStream() {
    m_stop.store(true);
    // Destroying a std::thread that is still joinable ends the process, so it is joined before the
    // members go.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_pFilter->RemovePin(this);
}

HRESULT CSourceStream::GetMediaType(CMediaType *) {
    return E_UNEXPECTED;
}

// Offers a single type: position 0 gives it, 1 and up end the enumeration, and -1 is an invalid
// argument.
HRESULT CSourceStream::GetMediaType(int position, CMediaType *pmt) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    return GetMediaType(pmt);
}

HRESULT CSourceStream::CheckMediaType(const CMediaType *pmt) {
    CAutoLock lock(m_pLock);
    CMediaType own;
    if (FAILED(GetMediaType(&own))) {
        return E_FAIL;
    }
    return own == *pmt ? S_OK : E_FAIL;
}

HRESULT CSourceStream::Active() {
    CAutoLock lock(m_pLock);
    // The thread stays joinable after ThreadProc has returned, so a stream that ended by itself
    // starts again only once Inactive() has joined it.
    if (m_thread.joinable()) {
        return S_OK;
    }
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) {
        return hr;
    }
    // Cleared before the thread starts; the true left by an earlier Inactive() would end the loop
    // before its first sample.
    m_stop.store(false);
    try {
        m_thread = std::thread(&CSourceStream::ThreadProc, this);
    } catch (const std::system_error &) {
        CBaseOutputPin::Inactive();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSourceStream::Inactive() {
    CAutoLock lock(m_pLock);
    // Set before the join, so a thread busy filling or delivering leaves at its next loop check.
    m_stop.store(true);
    // Wakes a thread waiting for a free sample.
    HRESULT hr = CBaseOutputPin::Inactive();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return hr;
}

void CSourceStream::ThreadProc() {
    // OnThreadDestroy() also follows a failed OnThreadCreate(), so it must cope with a half-done
    // setup.
    if (FAILED(OnThreadCreate())) {
        OnThreadDestroy();
        return;
    }
    DoBufferProcessingLoop();
    OnThreadDestroy();
}

HRESULT CSourceStream::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    while (!StopRequested()) {
        IMediaSample *sample = nullptr;
        HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return S_OK; // decommitted: the filter is stopping
        }
        hr = FillBuffer(sample);
        // Only S_OK delivers the sample. S_FALSE, for example, just ends the stream, while a
        // failure code sends end-of-stream and then EC_ERRORABORT.
        if (hr == S_OK) {
            hr = Deliver(sample);
            sample->Release();
            if (hr != S_OK) {
                return S_OK; // downstream refuses more until the next run
            }
            continue;
        }
        sample->Release();
        DeliverEndOfStream();
        if (FAILED(hr)) {
            m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
        }
        return S_OK;
    }
    return S_OK;
}
