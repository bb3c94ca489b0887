// The buffers behind media samples.
#include "mem_allocator.h"
#include "media_sample.h"

#include <algorithm>
#include <new>

// Hands out a fixed set of buffers wrapped in CMediaSample objects and takes them back for reuse.
// SetProperties records count and size, Commit builds buffers and samples, GetBuffer takes one
// from m_free and ReleaseBuffer puts it there again. One mutex guards both lists and the committed
// flag, and m_freed carries wake-ups from ReleaseBuffer and Decommit to waiting GetBuffer calls. A
// sample counts as out while it is in m_samples but missing from m_free.
CMemAllocator::CMemAllocator() = default;

CMemAllocator::~CMemAllocator() {
    for (CMediaSample *sample : m_samples) {
        delete sample;
    }
}

HRESULT CMemAllocator::Create(IMemAllocator **allocator) {
    return CreateComObject<CMemAllocator>(IID_IMemAllocator, reinterpret_cast<void **>(allocator));
}

HRESULT CMemAllocator::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IMemAllocator) {
        return GetInterface(static_cast<IMemAllocator *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual) {
    if (request == nullptr || actual == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_committed) {
        return VFW_E_ALREADY_COMMITTED;
    }
    if (m_samples.size() != m_free.size()) {
        return VFW_E_BUFFERS_OUTSTANDING;
    }
    if (request->cBuffers <= 0 || request->cbBuffer <= 0) {
        return E_INVALIDARG;
    }
    // Alignment and prefix of the request are ignored: asking for {4, 65536, 16, 8} stores and
    // reports {4, 65536, 1, 0}.
    m_props = {request->cBuffers, request->cbBuffer, 1, 0};
    m_propsSet = true;
    *actual = m_props;
    return S_OK;
}

HRESULT CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES *props) {
    if (props == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    *props = m_props;
    return S_OK;
}

HRESULT CMemAllocator::Commit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_propsSet) {
        return VFW_E_SIZENOTSET;
    }
    if (m_committed) {
        return S_OK;
    }
    bool sizeChanged =
        !m_memory.empty() && (static_cast<LONG>(m_memory.size()) != m_props.cBuffers ||
                              m_bufferSize != m_props.cbBuffer);
    if (sizeChanged && m_samples.size() == m_free.size()) {
        m_committed = false;
        FreeIfIdleLocked();
    }
    // Samples still out after a Decommit keep the old set alive, so a new Commit skips this block
    // and goes on with the same buffers.
    if (m_samples.empty()) {
        try {
            m_memory.clear();
            m_memory.reserve(static_cast<size_t>(m_props.cBuffers));
            for (LONG i = 0; i < m_props.cBuffers; ++i) {
                m_memory.emplace_back(new BYTE[static_cast<size_t>(m_props.cbBuffer)]());
            }
        } catch (const std::bad_alloc &) {
            m_memory.clear();
            return E_OUTOFMEMORY;
        }
        m_bufferSize = m_props.cbBuffer;
        for (const auto &buffer : m_memory) {
            auto *sample = new CMediaSample(this, buffer.get(), m_bufferSize);
            m_samples.push_back(sample);
            m_free.push_back(sample);
        }
    }
    m_committed = true;
    return S_OK;
}

HRESULT CMemAllocator::Decommit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared first, as FreeIfIdleLocked does nothing while the flag is set and woken waiters must
    // find it false.
    m_committed = false;
    FreeIfIdleLocked();
    m_freed.notify_all();
    return S_OK;
}

// The caller must hold m_mutex. With 3 samples and 1 out, m_free holds 2 and nothing is freed;
// after a Decommit, the ReleaseBuffer that brings it to 3 frees everything.
void CMemAllocator::FreeIfIdleLocked() {
    if (m_committed || m_samples.size() != m_free.size()) {
        return;
    }
    for (CMediaSample *sample : m_samples) {
        delete sample;
    }
    m_samples.clear();
    m_free.clear();
    m_memory.clear();
}

HRESULT CMemAllocator::GetBuffer(IMediaSample **sample, REFERENCE_TIME *, REFERENCE_TIME *,
                                 DWORD flags) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    *sample = nullptr;
    CMediaSample *taken = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Both conditions are tested again after each wake-up, since the wait can end spuriously
        // or another caller can take the buffer first. A Decommit ends the loop through
        // m_committed.
        while (m_committed && m_free.empty()) {
            if ((flags & AM_GBF_NOWAIT) != 0) {
                return VFW_E_TIMEOUT;
            }
            m_freed.wait(lock);
        }
        if (!m_committed) {
            return VFW_E_NOT_COMMITTED;
        }
        taken = m_free.back();
        m_free.pop_back();
    }
    // The sample out keeps the allocator alive until it comes back.
    NonDelegatingAddRef();
    taken->ResetProperties();
    taken->AddRef();
    *sample = taken;
    return S_OK;
}

HRESULT CMemAllocator::ReleaseBuffer(IMediaSample *sample) {
    auto *returned = static_cast<CMediaSample *>(sample);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_samples.begin(), m_samples.end(), returned) == m_samples.end()) {
            return E_INVALIDARG;
        }
        returned->ResetProperties();
        m_free.push_back(returned);
        FreeIfIdleLocked();
        m_freed.notify_one();
    }
    // Comes after the lock's scope has closed, because this can be the last reference and destroy
    // the allocator together with m_mutex.
    NonDelegatingRelease();
    return S_OK;
}
