// Base of input pins: the allocator negotiation and the state checks of
// sample delivery. A derived Receive calls CBaseInputPin::Receive first and
// returns its result when that is not S_OK.
#ifndef TAVELLO_DSHOW_INPUT_PIN_H
#define TAVELLO_DSHOW_INPUT_PIN_H

#include "base_pin.h"
#include "sample_interfaces.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
public:
    CBaseInputPin(const WCHAR *objectName, CBaseFilter *filter, CCritSec *lock, HRESULT *phr,
                  const WCHAR *pinName);
    ~CBaseInputPin() override;

    DECLARE_IUNKNOWN
    // Adds IMemInputPin.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    // IMemInputPin. GetAllocator offers a CMemAllocator made on first use.
    HRESULT GetAllocator(IMemAllocator **allocator) override;
    HRESULT NotifyAllocator(IMemAllocator *allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES *props) override;
    // Counts the sample and checks the state (CheckStreaming).
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT ReceiveCanBlock() override { return S_OK; }

    // IPin. EndOfStream checks the state like Receive; the flush calls set
    // and clear the flushing mark. Derived pins pass them downstream.
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

    // Clears the flushing and error marks; decommits the allocator.
    HRESULT Inactive() override;
    HRESULT BreakConnect() override;

    // S_OK while samples may flow: VFW_E_NOT_CONNECTED, VFW_E_WRONG_STATE
    // when stopped, S_FALSE while flushing, VFW_E_RUNTIME_ERROR after an error
    // until the next stop.
    HRESULT CheckStreaming();
    bool IsFlushing() const { return m_bFlushing; }
    bool IsReadOnly() const { return m_bReadOnly; }
    IMemAllocator *Allocator() const { return m_pAllocator; }

protected:
    IMemAllocator *m_pAllocator = nullptr; // referenced
    bool m_bReadOnly = false;
    bool m_bFlushing = false;
    bool m_bRunTimeError = false;
};

constexpr HRESULT VFW_E_RUNTIME_ERROR = static_cast<HRESULT>(0x8004020Bu);

#endif
