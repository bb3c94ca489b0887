// Media samples, the allocators that own them and the input-pin side of
// sample delivery.
#ifndef TAVELLO_DSHOW_SAMPLE_INTERFACES_H
#define TAVELLO_DSHOW_SAMPLE_INTERFACES_H

#include "filter_interfaces.h"

constexpr IID IID_IMediaSample = MakeGuid("56A8689A-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IMemAllocator = MakeGuid("56A8689C-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IMemInputPin = MakeGuid("56A8689D-0AD4-11CE-B03A-0020AF0BA770");

constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249u);
constexpr HRESULT VFW_E_TIMEOUT = static_cast<HRESULT>(0x8004022Eu);

// Time stamps of a sample are stream times (0 at the graph's run).
struct IMediaSample : IUnknown {
    virtual HRESULT GetPointer(BYTE **buffer) = 0;
    virtual LONG GetSize() = 0;
    // S_OK with both times; VFW_E_SAMPLE_TIME_NOT_SET when the sample
    // carries none.
    virtual HRESULT GetTime(REFERENCE_TIME *start, REFERENCE_TIME *end) = 0;
    // Null start clears the time stamps; null end sets start + 1.
    virtual HRESULT SetTime(REFERENCE_TIME *start, REFERENCE_TIME *end) = 0;
    virtual HRESULT IsSyncPoint() = 0; // S_OK or S_FALSE
    virtual HRESULT SetSyncPoint(BOOL sync) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL preroll) = 0;
    virtual LONG GetActualDataLength() = 0;
    // VFW_E_BUFFER_OVERFLOW when length exceeds the size.
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // S_FALSE with null when the type did not change since the last sample.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE **pmt) = 0;
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE *pmt) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
    virtual HRESULT GetMediaTime(LONGLONG *start, LONGLONG *end) = 0;
    virtual HRESULT SetMediaTime(LONGLONG *start, LONGLONG *end) = 0;
};

struct ALLOCATOR_PROPERTIES {
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
};

// Never block in GetBuffer: VFW_E_TIMEOUT when no buffer is free.
constexpr DWORD AM_GBF_NOWAIT = 4;

struct IMemAllocator : IUnknown {
    // Asks for buffers; actual tells what was granted. VFW_E_ALREADY_COMMITTED
    // while committed.
    virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES *props) = 0;
    // Allocates the buffers; GetBuffer works only while committed.
    virtual HRESULT Commit() = 0;
    // Wakes every waiter of GetBuffer (VFW_E_NOT_COMMITTED); the memory goes
    // when the last sample is back.
    virtual HRESULT Decommit() = 0;
    // Waits for a free sample (referenced; the last Release returns it).
    virtual HRESULT GetBuffer(IMediaSample **sample, REFERENCE_TIME *start, REFERENCE_TIME *end,
                              DWORD flags) = 0;
    virtual HRESULT ReleaseBuffer(IMediaSample *sample) = 0;
};

struct IMemInputPin : IUnknown {
    // The pin's own allocator, referenced; VFW_E_NO_ALLOCATOR when it has
    // none to offer.
    virtual HRESULT GetAllocator(IMemAllocator **allocator) = 0;
    // The allocator the output pin chose.
    virtual HRESULT NotifyAllocator(IMemAllocator *allocator, BOOL readOnly) = 0;
    // E_NOTIMPL when the pin has no wishes.
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES *props) = 0;
    // One sample from the upstream pin; the pin takes a reference when it
    // keeps it beyond the call. S_FALSE: send no more until the next run or
    // flush.
    virtual HRESULT Receive(IMediaSample *sample) = 0;
    // S_OK when Receive may block (it waits for the presentation time).
    virtual HRESULT ReceiveCanBlock() = 0;
};

#endif
