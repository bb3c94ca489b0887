// Creating objects by class id: a process-wide table of creators in place of
// the system's class registration, with the COM apartment calls as counted
// no-ops. Tests can make any class id look "not registered". And the class
// ids of the filters the playback graph creates.
#ifndef TAVELLO_DSHOW_CLASS_FACTORY_H
#define TAVELLO_DSHOW_CLASS_FACTORY_H

#include "com_object.h"
#include "guid.h"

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

// Class ids of the filters the playback graph creates: the codec vendor's
// demultiplexer and decoders, the platform's renderers, and the program's own
// source filter.
constexpr CLSID CLSID_MCPushDemux = MakeGuid("668EE184-FD2D-4C72-8E79-439A35B438DE");
constexpr CLSID CLSID_HEVCDecoder = MakeGuid("A8AD11CE-3CBD-4E8E-9786-6029F372A5D0");
constexpr CLSID CLSID_MPEG2VideoDecoder = MakeGuid("BC4EB321-771F-4E9F-AF67-37C631ECA106");
constexpr CLSID CLSID_DDPAudioDecoder = MakeGuid("6A779243-019E-422F-BA19-932CCF431BCA");
// MPEG audio, and a second instance for AAC.
constexpr CLSID CLSID_MPEGAudioDecoder = MakeGuid("E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9");

constexpr CLSID CLSID_EnhancedVideoRenderer = MakeGuid("FA10746C-9B63-4B6C-BC49-FC300EA5F256");
constexpr CLSID CLSID_VideoMixingRenderer9 = MakeGuid("51B4ABF3-748F-4E3B-A276-C828330E926A");
constexpr CLSID CLSID_VideoMixingRenderer7 = MakeGuid("B87BEB7B-8D29-423F-AE4D-6582C10175AC");
constexpr CLSID CLSID_VideoRendererDefault = MakeGuid("6BC1CFFA-8FC1-4261-AC22-CFB4CC38DB50");
constexpr CLSID CLSID_DSoundRender = MakeGuid("79376820-07D0-11CF-A24D-0020AFD79767");

// The program's TS source filter (created directly, never registered).
constexpr CLSID CLSID_OstrinUsbTs = MakeGuid("1B85F579-FFFA-4227-A92A-ADCB4C7EB820");

#endif
