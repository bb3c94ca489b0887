// Push-source base classes: CSource owns an array of CSourceStream output
// pins; each stream runs a streaming thread while the filter is active that
// takes a free sample, lets the derived class fill it (FillBuffer) and
// delivers it, until the filter stops.
#ifndef TAVELLO_DSHOW_SOURCE_H
#define TAVELLO_DSHOW_SOURCE_H

#include "base_filter.h"
#include "output_pin.h"

#include <atomic>
#include <thread>
#include <vector>

class CSourceStream;

class CSource : public CBaseFilter {
public:
    CSource(const WCHAR *objectName, REFCLSID clsid);
    // Deletes the pins.
    ~CSource() override;

    int GetPinCount() override;
    CBasePin *GetPin(int n) override;

    // The filter lock.
    CCritSec *pStateLock() { return &m_cStateLock; }
    // Called by the CSourceStream constructor; E_OUTOFMEMORY when the array
    // cannot grow.
    HRESULT AddPin(CSourceStream *stream);
    HRESULT RemovePin(CSourceStream *stream);

protected:
    CCritSec m_cStateLock;
    std::vector<CSourceStream *> m_paStreams; // owned
};

class CSourceStream : public CBaseOutputPin {
public:
    // Adds itself to the source's pin array; *phr E_OUTOFMEMORY when that
    // fails.
    CSourceStream(const WCHAR *objectName, HRESULT *phr, CSource *source, const WCHAR *pinName);
    ~CSourceStream() override;

    // Fills one sample: S_OK delivers it, S_FALSE ends the stream (end of
    // stream downstream), an error ends it with EC_ERRORABORT.
    virtual HRESULT FillBuffer(IMediaSample *sample) = 0;
    // Run on the streaming thread at its start, at its end, and before the
    // first sample.
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }
    // The one media type of a single-type stream; E_UNEXPECTED by default.
    virtual HRESULT GetMediaType(CMediaType *pmt);
    // Position 0 is GetMediaType(CMediaType *).
    HRESULT GetMediaType(int position, CMediaType *pmt) override;
    // Accepts exactly the type of GetMediaType(CMediaType *).
    HRESULT CheckMediaType(const CMediaType *pmt) override;

    // Commits the allocator and starts the streaming thread.
    HRESULT Active() override;
    // Decommits the allocator and waits until the thread has left
    // FillBuffer and ended.
    HRESULT Inactive() override;
    bool ThreadExists() const { return m_thread.joinable(); }

protected:
    // The streaming loop; returns when the stream ends or a stop is asked.
    virtual HRESULT DoBufferProcessingLoop();
    bool StopRequested() const { return m_stop.load(); }

    CSource *m_pFilter;

private:
    void ThreadProc();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

#endif
