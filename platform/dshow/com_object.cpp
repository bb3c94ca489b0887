// Reference counting of the layer's objects.
#include "com_object.h"

// Hands out counted interface pointers and deletes an object when its last reference goes.
HRESULT GetInterface(IUnknown *unknown, void **ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    *ppv = unknown;
    unknown->AddRef();
    return S_OK;
}

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown) {
        return GetInterface(GetOwnUnknown(), ppv);
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() {
    return m_cRef.fetch_add(1) + 1;
}

ULONG CUnknown::NonDelegatingRelease() {
    // fetch_sub yields the old count, so 1 gives 0 here; the local copy stays readable after the
    // delete has destroyed m_cRef.
    ULONG count = m_cRef.fetch_sub(1) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}
