// Creating objects by class id: a process-wide table of creators in place of
// the system's class registration, with the COM apartment calls as counted
// no-ops. Tests can make any class id look "not registered".
#ifndef TAVELLO_DSHOW_CLASS_FACTORY_H
#define TAVELLO_DSHOW_CLASS_FACTORY_H

#include "unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

// Counted per thread: S_OK for the first entry of a thread, S_FALSE after.
HRESULT CoInitializeEx(void *reserved, DWORD coInit);
void CoUninitialize();

// The creator of one class: makes a new object and answers riid of it, as
// CreateComObject does (*ppv null on failure).
typedef HRESULT (*DsClassCreator)(REFIID riid, void **ppv);

// Creates an object of the class: REGDB_E_CLASSNOTREG when nothing is
// registered under clsid or a test switched it off, CLASS_E_NOAGGREGATION
// for an outer unknown, else the creator's result.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID riid, void **ppv);

// Registers (or replaces) the creator of a class id; E_POINTER for null.
HRESULT DS_RegisterClass(REFCLSID clsid, DsClassCreator creator);
// Removes it; S_FALSE when nothing was registered.
HRESULT DS_UnregisterClass(REFCLSID clsid);

// Test switch: while on, CoCreateInstance of clsid fails with
// REGDB_E_CLASSNOTREG whatever is registered (the built-in graph manager and
// capture graph builder too).
void DS_SetClassNotRegistered(REFCLSID clsid, bool notRegistered);
// Turns every "not registered" switch off.
void DS_ClearClassNotRegistered();

// COM's task memory (media-type format blocks, media types handed out by
// enumerators).
void *CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void *block);

#endif
