// Samples of CMemAllocator.
#include "media_sample.h"

// Carries one buffer of an allocator together with its time stamps, flags and optional media type,
// and is reused rather than destroyed when its reference count reaches 0. The count starts at 0,
// meaning idle, and the last Release passes the sample to ReleaseBuffer. Optional values are
// stored beside valid flags, which the getters test before they read. Media types are copied on
// the way in and out, so neither side shares a format block with the other.
CMediaSample::CMediaSample(IMemAllocator *allocator, BYTE *buffer, LONG size)
    : m_pAllocator(allocator), m_buffer(buffer), m_size(size) {}

CMediaSample::~CMediaSample() {
    DeleteMediaType(m_pMediaType);
}

HRESULT CMediaSample::QueryInterface(REFIID riid, void **ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (riid == IID_IMediaSample || riid == IID_IUnknown) {
        *ppv = static_cast<IMediaSample *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CMediaSample::AddRef() {
    return m_cRef.fetch_add(1) + 1;
}

ULONG CMediaSample::Release() {
    // The count is kept in a local because the sample may be handed out again once ReleaseBuffer
    // has it; no member may be read after that call.
    ULONG count = m_cRef.fetch_sub(1) - 1;
    if (count == 0) {
        m_pAllocator->ReleaseBuffer(this);
    }
    return count;
}

HRESULT CMediaSample::GetPointer(BYTE **buffer) {
    if (buffer == nullptr) {
        return E_POINTER;
    }
    *buffer = m_buffer;
    return S_OK;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME *start, REFERENCE_TIME *end) {
    if (start == nullptr || end == nullptr) {
        return E_POINTER;
    }
    if (!m_timeValid) {
        return VFW_E_SAMPLE_TIME_NOT_SET;
    }
    *start = m_start;
    *end = m_stopValid ? m_end : m_start + 1;
    return S_OK;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME *start, REFERENCE_TIME *end) {
    m_timeValid = start != nullptr;
    // An end without a start is ignored. With a start of 1000 and no end, this stays false and
    // GetTime reports 1000 to 1001 with S_OK.
    m_stopValid = start != nullptr && end != nullptr;
    m_start = start != nullptr ? *start : 0;
    m_end = m_stopValid ? *end : m_start + 1;
    return S_OK;
}

HRESULT CMediaSample::SetSyncPoint(BOOL sync) {
    m_syncPoint = sync != FALSE;
    return S_OK;
}

HRESULT CMediaSample::SetPreroll(BOOL preroll) {
    m_preroll = preroll != FALSE;
    return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(LONG length) {
    // Zero and the full buffer size are both allowed: with a size of 188, 188 is accepted and 189
    // refused, leaving the old length in place.
    if (length < 0 || length > m_size) {
        return VFW_E_BUFFER_OVERFLOW;
    }
    m_actualLength = length;
    return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE **pmt) {
    if (pmt == nullptr) {
        return E_POINTER;
    }
    // S_FALSE means no type is attached. Otherwise the caller owns the copy and frees it with
    // DeleteMediaType.
    if (m_pMediaType == nullptr) {
        *pmt = nullptr;
        return S_FALSE;
    }
    *pmt = CreateMediaType(m_pMediaType);
    return *pmt != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE *pmt) {
    // The old type goes first, so if the copy fails the sample is left with no type rather than
    // the previous one.
    DeleteMediaType(m_pMediaType);
    m_pMediaType = nullptr;
    if (pmt == nullptr) {
        return S_OK;
    }
    m_pMediaType = CreateMediaType(pmt);
    return m_pMediaType != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetDiscontinuity(BOOL discontinuity) {
    m_discontinuity = discontinuity != FALSE;
    return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG *start, LONGLONG *end) {
    if (start == nullptr || end == nullptr) {
        return E_POINTER;
    }
    if (!m_mediaTimeValid) {
        return VFW_E_SAMPLE_TIME_NOT_SET;
    }
    *start = m_mediaStart;
    *end = m_mediaEnd;
    return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG *start, LONGLONG *end) {
    // Unlike SetTime, this needs both ends; a null on either side clears the media time.
    m_mediaTimeValid = start != nullptr && end != nullptr;
    m_mediaStart = m_mediaTimeValid ? *start : 0;
    m_mediaEnd = m_mediaTimeValid ? *end : 0;
    return S_OK;
}

// Start and end values may stay behind because the cleared flags keep them from being read. The
// buffer and its size are kept, while the owned media type has to be freed here or it would leak
// on the next use.
void CMediaSample::ResetProperties() {
    m_actualLength = 0;
    m_timeValid = false;
    m_stopValid = false;
    m_mediaTimeValid = false;
    m_syncPoint = false;
    m_preroll = false;
    m_discontinuity = false;
    DeleteMediaType(m_pMediaType);
    m_pMediaType = nullptr;
}

void CMediaSample::SetBuffer(BYTE *buffer, LONG size) {
    m_buffer = buffer;
    m_size = size;
}
