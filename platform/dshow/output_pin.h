// Base of output pins: chooses the allocator at connection (the input pin's
// or a CMemAllocator, sized by DecideBufferSize), commits it while active,
// and delivers samples, end of stream, flushes and segments downstream.
#ifndef TAVELLO_DSHOW_OUTPUT_PIN_H
#define TAVELLO_DSHOW_OUTPUT_PIN_H

#include "base_pin.h"
#include "sample_interfaces.h"

class CBaseOutputPin : public CBasePin {
public:
    CBaseOutputPin(const WCHAR *objectName, CBaseFilter *filter, CCritSec *lock, HRESULT *phr,
                   const WCHAR *pinName);
    ~CBaseOutputPin() override;

    // Sets the buffer count and size on the allocator (SetProperties) and
    // checks what it granted.
    virtual HRESULT DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) = 0;
    // The input pin's allocator when it offers one and DecideBufferSize
    // succeeds with it, else a new CMemAllocator.
    virtual HRESULT DecideAllocator(IMemInputPin *pin, IMemAllocator **allocator);

    // A free sample of the allocator (waits for one).
    HRESULT GetDeliveryBuffer(IMediaSample **sample, REFERENCE_TIME *start, REFERENCE_TIME *end,
                              DWORD flags);
    // Counts the sample and hands it to the peer's Receive.
    HRESULT Deliver(IMediaSample *sample);
    HRESULT DeliverEndOfStream();
    HRESULT DeliverBeginFlush();
    HRESULT DeliverEndFlush();
    HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

    // IPin: these belong to input pins.
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_UNEXPECTED; }
    HRESULT EndFlush() override { return E_UNEXPECTED; }

    HRESULT CheckConnect(IPin *pin) override;
    HRESULT CompleteConnect(IPin *receivePin) override;
    HRESULT BreakConnect() override;
    // Commit and decommit the allocator.
    HRESULT Active() override;
    HRESULT Inactive() override;

    IMemAllocator *Allocator() const { return m_pAllocator; }
    IMemInputPin *PeerInputPin() const { return m_pInputPin; }

protected:
    IMemAllocator *m_pAllocator = nullptr; // referenced
    IMemInputPin *m_pInputPin = nullptr;   // referenced
};

#endif
