// The allocator of the layer: exactly the buffers SetProperties asked for
// (count and size; alignment 1, no prefix), allocated at Commit. GetBuffer
// waits for a free one; Decommit wakes waiters, and the memory goes once all
// samples are back. Each sample out holds a reference on the allocator.
#ifndef TAVELLO_DSHOW_MEM_ALLOCATOR_H
#define TAVELLO_DSHOW_MEM_ALLOCATOR_H

#include "com_object.h"
#include "sample_interfaces.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CMediaSample;

class CMemAllocator : public CUnknown, public IMemAllocator {
public:
    CMemAllocator();
    ~CMemAllocator() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    // E_INVALIDARG for no buffers or a size of 0 or less.
    HRESULT SetProperties(ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES *props) override;
    // VFW_E_SIZENOTSET before SetProperties; E_OUTOFMEMORY.
    HRESULT Commit() override;
    HRESULT Decommit() override;
    // VFW_E_NOT_COMMITTED when not (or no longer) committed; VFW_E_TIMEOUT
    // with AM_GBF_NOWAIT and nothing free.
    HRESULT GetBuffer(IMediaSample **sample, REFERENCE_TIME *start, REFERENCE_TIME *end,
                      DWORD flags) override;
    HRESULT ReleaseBuffer(IMediaSample *sample) override;

    // A new allocator, referenced.
    static HRESULT Create(IMemAllocator **allocator);

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IMemAllocator *>(this); }

private:
    void FreeIfIdleLocked();

    std::mutex m_mutex;
    std::condition_variable m_freed;
    ALLOCATOR_PROPERTIES m_props{0, 0, 1, 0};
    bool m_propsSet = false;
    bool m_committed = false;
    std::vector<CMediaSample *> m_samples; // all, while allocated
    std::vector<CMediaSample *> m_free;    // those not handed out
    // One buffer per sample, zeroed where it is made.
    std::vector<std::unique_ptr<BYTE[]>> m_memory;
    LONG m_bufferSize = 0; // of each of m_memory's buffers
};

#endif
