// Allocator negotiation and delivery checks of input pins.
#include "input_pin.h"
#include "mem_allocator.h"

// Keeps the allocator agreed for a connection and decides whether a sample or an end of stream may
// pass. GetAllocator offers an allocator, NotifyAllocator replaces it with the chosen one,
// Inactive decommits it and BreakConnect drops it. Receive and EndOfStream both answer through
// CheckStreaming, which reads the flushing and error marks that EndFlush and Inactive clear.
CBaseInputPin::CBaseInputPin(const WCHAR *objectName, CBaseFilter *filter, CCritSec *lock,
                             HRESULT *phr, const WCHAR *pinName)
    : CBasePin(objectName, filter, lock, phr, pinName, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
    if (m_pAllocator != nullptr) {
        m_pAllocator->Release();
    }
}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IMemInputPin) {
        return GetInterface(static_cast<IMemInputPin *>(this), ppv);
    }
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBaseInputPin::GetAllocator(IMemAllocator **allocator) {
    if (allocator == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    if (m_pAllocator == nullptr) {
        HRESULT hr = CMemAllocator::Create(&m_pAllocator);
        if (FAILED(hr)) {
            *allocator = nullptr;
            return hr;
        }
    }
    *allocator = m_pAllocator;
    // The pin keeps its own reference; this second one belongs to the caller.
    m_pAllocator->AddRef();
    return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator *allocator, BOOL readOnly) {
    if (allocator == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    // AddRef comes before the Release below because the chosen allocator may be the one already
    // held; releasing first could drop its last reference.
    allocator->AddRef();
    if (m_pAllocator != nullptr) {
        m_pAllocator->Release();
    }
    m_pAllocator = allocator;
    m_bReadOnly = readOnly != FALSE;
    return S_OK;
}

HRESULT CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES *) {
    return E_NOTIMPL;
}

HRESULT CBaseInputPin::CheckStreaming() {
    if (!IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    if (IsStopped()) {
        return VFW_E_WRONG_STATE;
    }
    // S_FALSE is not caught by FAILED, so callers must compare with S_OK. This test precedes the
    // error mark, so a pin with both answers S_FALSE.
    if (m_bFlushing) {
        return S_FALSE;
    }
    if (m_bRunTimeError) {
        return VFW_E_RUNTIME_ERROR;
    }
    return S_OK;
}

HRESULT CBaseInputPin::Receive(IMediaSample *sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    // Counted before the check, so samples refused while stopped or flushing are included.
    CountSample();
    return CheckStreaming();
}

HRESULT CBaseInputPin::EndOfStream() {
    return CheckStreaming();
}

HRESULT CBaseInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    m_bFlushing = true;
    return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    m_bFlushing = false;
    // A flush ends the error condition too, so samples can flow again without a stop.
    m_bRunTimeError = false;
    return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
    m_bRunTimeError = false;
    m_bFlushing = false;
    return m_pAllocator != nullptr ? m_pAllocator->Decommit() : S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
    if (m_pAllocator != nullptr) {
        // Others may still hold references, so Release alone would not stop the allocator from
        // handing out buffers.
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    return S_OK;
}
