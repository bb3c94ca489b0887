// The root interface of every object of the layer: reference counting and
// asking an object for another of its interfaces.
#ifndef TAVELLO_DSHOW_UNKNOWN_H
#define TAVELLO_DSHOW_UNKNOWN_H

#include "guid.h"
#include "hresult.h"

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

#endif
