// The root interface IUnknown and the base of the layer's objects: a
// thread-safe reference count that starts at 0 (the creator takes the first
// reference through QueryInterface) and the IUnknown methods of the derived
// class routed to it by DECLARE_IUNKNOWN.
#ifndef TAVELLO_DSHOW_COM_OBJECT_H
#define TAVELLO_DSHOW_COM_OBJECT_H

#include "com_types.h"
#include "guid.h"

#include <atomic>
#include <new>

// The root interface of every object of the layer: reference counting and
// asking an object for another of its interfaces.
constexpr IID IID_IUnknown = MakeGuid("00000000-0000-0000-C000-000000000046");

struct IUnknown {
    // S_OK with a referenced interface in *ppv, or E_NOINTERFACE with *ppv null.
    virtual HRESULT QueryInterface(REFIID riid, void **ppv) = 0;
    // Both return the new count; the object deletes itself when it reaches 0.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class CUnknown {
public:
    CUnknown(const CUnknown &) = delete;
    CUnknown &operator=(const CUnknown &) = delete;

    // Answers IID_IUnknown; a derived class answers its own interfaces first
    // (GetInterface) and hands the rest to its base.
    virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv);
    virtual ULONG NonDelegatingAddRef();
    // Deletes the object when the count reaches 0.
    virtual ULONG NonDelegatingRelease();

protected:
    CUnknown() = default;
    virtual ~CUnknown() = default;
    // The IUnknown the object answers for IID_IUnknown; every interface the
    // object implements must resolve to this one pointer.
    virtual IUnknown *GetOwnUnknown() = 0;
    std::atomic<ULONG> m_cRef{0};
};

// Stores an interface pointer in *ppv and takes a reference on it; S_OK, or
// E_POINTER for a null ppv.
HRESULT GetInterface(IUnknown *unknown, void **ppv);

// The three IUnknown methods of a class deriving from CUnknown and from one
// or more interfaces.
#define DECLARE_IUNKNOWN                                                                           \
    HRESULT QueryInterface(REFIID riid, void **ppv) override {                                     \
        return NonDelegatingQueryInterface(riid, ppv);                                             \
    }                                                                                              \
    ULONG AddRef() override {                                                                      \
        return NonDelegatingAddRef();                                                              \
    }                                                                                              \
    ULONG Release() override {                                                                     \
        return NonDelegatingRelease();                                                             \
    }

// Creates T with its arguments and asks it for riid: the usual body of a
// class factory's creator. On failure the object is deleted and *ppv null.
template <typename T, typename... Args>
HRESULT CreateComObject(REFIID riid, void **ppv, Args &&...args) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    *ppv = nullptr;
    T *object = new (std::nothrow) T(static_cast<Args &&>(args)...);
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    object->NonDelegatingAddRef();
    HRESULT hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

#endif
