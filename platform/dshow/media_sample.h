// A sample of a CMemAllocator: a window on one of its buffers with time
// stamps and flags. When its last reference goes it returns to the
// allocator, its flags and times cleared.
#ifndef TAVELLO_DSHOW_MEDIA_SAMPLE_H
#define TAVELLO_DSHOW_MEDIA_SAMPLE_H

#include "sample_interfaces.h"

#include <atomic>

class CMediaSample : public IMediaSample {
public:
    CMediaSample(IMemAllocator *allocator, BYTE *buffer, LONG size);
    virtual ~CMediaSample();
    CMediaSample(const CMediaSample &) = delete;
    CMediaSample &operator=(const CMediaSample &) = delete;

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    // At 0 the sample goes back to its allocator (ReleaseBuffer).
    ULONG Release() override;

    HRESULT GetPointer(BYTE **buffer) override;
    LONG GetSize() override { return m_size; }
    HRESULT GetTime(REFERENCE_TIME *start, REFERENCE_TIME *end) override;
    HRESULT SetTime(REFERENCE_TIME *start, REFERENCE_TIME *end) override;
    HRESULT IsSyncPoint() override { return m_syncPoint ? S_OK : S_FALSE; }
    HRESULT SetSyncPoint(BOOL sync) override;
    HRESULT IsPreroll() override { return m_preroll ? S_OK : S_FALSE; }
    HRESULT SetPreroll(BOOL preroll) override;
    LONG GetActualDataLength() override { return m_actualLength; }
    HRESULT SetActualDataLength(LONG length) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE **pmt) override;
    HRESULT SetMediaType(AM_MEDIA_TYPE *pmt) override;
    HRESULT IsDiscontinuity() override { return m_discontinuity ? S_OK : S_FALSE; }
    HRESULT SetDiscontinuity(BOOL discontinuity) override;
    HRESULT GetMediaTime(LONGLONG *start, LONGLONG *end) override;
    HRESULT SetMediaTime(LONGLONG *start, LONGLONG *end) override;

    // Called by the allocator when the sample comes back or is handed out.
    void ResetProperties();
    // The allocator takes back its buffer (the sample is idle).
    void SetBuffer(BYTE *buffer, LONG size);

private:
    IMemAllocator *m_pAllocator; // not referenced: the allocator owns the sample
    std::atomic<ULONG> m_cRef{0};
    BYTE *m_buffer;
    LONG m_size;
    LONG m_actualLength = 0;
    bool m_timeValid = false;
    bool m_stopValid = false;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_end = 0;
    bool m_mediaTimeValid = false;
    LONGLONG m_mediaStart = 0;
    LONGLONG m_mediaEnd = 0;
    bool m_syncPoint = false;
    bool m_preroll = false;
    bool m_discontinuity = false;
    AM_MEDIA_TYPE *m_pMediaType = nullptr; // owned
};

#endif
