// An owning interface pointer: releases its reference when it goes, so no
// early return of the graph code can leak one.
#ifndef TAVELLO_DSHOW_COM_PTR_H
#define TAVELLO_DSHOW_COM_PTR_H

#include "com_object.h"

#include <utility>

template <typename T> class ComPtr {
public:
    ComPtr() = default;
    // Takes a new reference on p.
    explicit ComPtr(T *p) : m_p(p) {
        if (m_p != nullptr) {
            m_p->AddRef();
        }
    }
    ComPtr(const ComPtr &other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr &&other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~ComPtr() { Reset(); }
    ComPtr &operator=(ComPtr other) noexcept {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Adopts a reference the caller already holds.
    static ComPtr Attach(T *p) {
        ComPtr result;
        result.m_p = p;
        return result;
    }
    // Gives up the reference without releasing it.
    T *Detach() { return std::exchange(m_p, nullptr); }
    void Reset() {
        if (T *p = std::exchange(m_p, nullptr)) {
            p->Release();
        }
    }
    // Releases the present reference and hands out the slot for an out
    // parameter.
    T **ReleaseAndGetAddressOf() {
        Reset();
        return &m_p;
    }
    // The interface iid of the same object, or empty.
    template <typename U> ComPtr<U> As(REFIID iid) const {
        ComPtr<U> result;
        if (m_p != nullptr) {
            m_p->QueryInterface(iid, reinterpret_cast<void **>(result.ReleaseAndGetAddressOf()));
        }
        return result;
    }

    T *Get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

#endif
