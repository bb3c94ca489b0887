// The program's TS source filter: one output pin whose streaming thread
// delivers the chunks of the TS chunk ring to the demultiplexer, one chunk
// per sample, and hands each chunk to the subtitles' audio time stamp reader.
#ifndef TAVELLO_GRAPH_OSTRIN_USB_TS_H
#define TAVELLO_GRAPH_OSTRIN_USB_TS_H

#include "source.h"

class COstrinUsbTs : public CSource {
public:
    // *phr E_OUTOFMEMORY when the pin cannot be made.
    explicit COstrinUsbTs(HRESULT *phr);
    ~COstrinUsbTs() override;

    // A new filter as IBaseFilter, referenced.
    static HRESULT Create(IBaseFilter **filter);
};

class COstrinUsbTsStream : public CSourceStream {
public:
    COstrinUsbTsStream(HRESULT *phr, COstrinUsbTs *parent);
    ~COstrinUsbTsStream() override;

    // One chunk into the sample; an empty sample when none came within the
    // read time-out or the stream is stopping.
    HRESULT FillBuffer(IMediaSample *sample) override;
    HRESULT OnThreadCreate() override { return S_OK; }
    HRESULT OnThreadDestroy() override { return S_OK; }
    HRESULT OnThreadStartPlay() override { return S_OK; }
    // The streaming thread leaves a wait for the stick at once, so the
    // graph stops without waiting for the next chunk.
    HRESULT Inactive() override;
    // MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT, no format block.
    HRESULT GetMediaType(CMediaType *pmt) override;
    using CSourceStream::GetMediaType;
    // One buffer of 1 MiB; E_FAIL when the allocator grants less.
    HRESULT DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) override;
};

// The longest FillBuffer waits for a chunk.
constexpr uint32_t kTsReadTimeoutMs = 200;
constexpr long kTsSampleBufferSize = 0x100000;

#endif
