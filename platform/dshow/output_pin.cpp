// Allocator choice and delivery of output pins.
#include "output_pin.h"
#include "mem_allocator.h"

// Connects an output pin to the peer's IMemInputPin, settles on an allocator with it and then
// passes samples and stream events downstream. CheckConnect stores the peer interface that
// CompleteConnect hands to DecideAllocator, so it has to run first. Active and Inactive commit and
// decommit the chosen allocator, on which GetDeliveryBuffer depends. Samples go through
// m_pInputPin, while end of stream, flushes and segments go through m_Connected. BreakConnect
// drops the allocator and the peer interface.
CBaseOutputPin::CBaseOutputPin(const WCHAR *objectName, CBaseFilter *filter, CCritSec *lock,
                               HRESULT *phr, const WCHAR *pinName)
    : CBasePin(objectName, filter, lock, phr, pinName, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() {
    CBaseOutputPin::BreakConnect();
}

HRESULT CBaseOutputPin::CheckConnect(IPin *pin) {
    HRESULT hr = CBasePin::CheckConnect(pin);
    if (FAILED(hr)) {
        return hr;
    }
    IMemInputPin *input = nullptr;
    hr = pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void **>(&input));
    if (FAILED(hr)) {
        return E_NOINTERFACE;
    }
    // A pointer from an earlier CheckConnect may still be here when no BreakConnect came between;
    // overwriting it would leak its reference.
    if (m_pInputPin != nullptr) {
        m_pInputPin->Release();
    }
    m_pInputPin = input;
    return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin *) {
    return DecideAllocator(m_pInputPin, &m_pAllocator);
}

HRESULT CBaseOutputPin::BreakConnect() {
    if (m_pAllocator != nullptr) {
        // Wakes threads still waiting in GetBuffer before the pin gives up its reference. The null
        // set afterwards turns a second call, such as the destructor's, into a no-op.
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    if (m_pInputPin != nullptr) {
        m_pInputPin->Release();
        m_pInputPin = nullptr;
    }
    return S_OK;
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin *pin, IMemAllocator **allocator) {
    if (pin == nullptr || allocator == nullptr) {
        return E_POINTER;
    }
    ALLOCATOR_PROPERTIES request{0, 0, 0, 0};
    // The result is ignored because a pin without wishes returns E_NOTIMPL; the zeros then go on
    // to DecideBufferSize, except for the alignment, which becomes 1.
    pin->GetAllocatorRequirements(&request);
    if (request.cbAlign == 0) {
        request.cbAlign = 1;
    }
    *allocator = nullptr;
    HRESULT hr = pin->GetAllocator(allocator);
    if (SUCCEEDED(hr)) {
        hr = DecideBufferSize(*allocator, &request);
        if (SUCCEEDED(hr)) {
            hr = pin->NotifyAllocator(*allocator, FALSE);
            if (SUCCEEDED(hr)) {
                return S_OK;
            }
        }
        (*allocator)->Release();
        *allocator = nullptr;
    }
    // The input pin's allocator was refused or did not fit: use our own.
    hr = CMemAllocator::Create(allocator);
    if (FAILED(hr)) {
        return hr;
    }
    hr = DecideBufferSize(*allocator, &request);
    if (SUCCEEDED(hr)) {
        hr = pin->NotifyAllocator(*allocator, FALSE);
    }
    // On failure the caller's pointer has to end up null, or BreakConnect would release the same
    // reference again through m_pAllocator.
    if (FAILED(hr)) {
        (*allocator)->Release();
        *allocator = nullptr;
    }
    return hr;
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample **sample, REFERENCE_TIME *start,
                                          REFERENCE_TIME *end, DWORD flags) {
    if (m_pAllocator == nullptr) {
        return VFW_E_NO_ALLOCATOR;
    }
    return m_pAllocator->GetBuffer(sample, start, end, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample *sample) {
    if (m_pInputPin == nullptr) {
        return VFW_E_NOT_CONNECTED;
    }
    CountSample();
    return m_pInputPin->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
    return m_Connected != nullptr ? m_Connected->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
    return m_Connected != nullptr ? m_Connected->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
    return m_Connected != nullptr ? m_Connected->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    return m_Connected != nullptr ? m_Connected->NewSegment(start, stop, rate)
                                  : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::Active() {
    return m_pAllocator != nullptr ? m_pAllocator->Commit() : VFW_E_NO_ALLOCATOR;
}

HRESULT CBaseOutputPin::Inactive() {
    // A pin that has no allocator has nothing to stop, so this succeeds where Active fails with
    // VFW_E_NO_ALLOCATOR.
    return m_pAllocator != nullptr ? m_pAllocator->Decommit() : S_OK;
}
