// Filters, pins and their enumerators, and the reference clock a filter
// schedules by.
#ifndef TAVELLO_DSHOW_FILTER_INTERFACES_H
#define TAVELLO_DSHOW_FILTER_INTERFACES_H

#include "com_object.h"
#include "media_type.h"

struct IBaseFilter;
struct IFilterGraph;
struct IPin;

constexpr ULONG MAX_PIN_NAME = 128;
constexpr ULONG MAX_FILTER_NAME = 128;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

struct PIN_INFO {
    IBaseFilter *pFilter; // referenced: the caller releases it
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};

struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph *pGraph; // referenced when not null: the caller releases it
};

constexpr IID IID_IReferenceClock = MakeGuid("56A86897-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IEnumMediaTypes = MakeGuid("89C31040-846B-11CE-97D3-00AA0055595A");
constexpr IID IID_IEnumPins = MakeGuid("56A86892-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IPin = MakeGuid("56A86891-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IPersist = MakeGuid("0000010C-0000-0000-C000-000000000046");
constexpr IID IID_IMediaFilter = MakeGuid("56A86899-0AD4-11CE-B03A-0020AF0BA770");
constexpr IID IID_IBaseFilter = MakeGuid("56A86895-0AD4-11CE-B03A-0020AF0BA770");

// A clock in REFERENCE_TIME that never runs backwards.
struct IReferenceClock : IUnknown {
    virtual HRESULT GetTime(REFERENCE_TIME *time) = 0;
};

// Hands out media types one by one; each is CoTaskMemAlloc'ed and freed by
// the caller with DeleteMediaType.
struct IEnumMediaTypes : IUnknown {
    // S_OK when count types were fetched, S_FALSE when fewer.
    virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes **clone) = 0;
};

// Hands out a filter's pins one by one, each referenced.
struct IEnumPins : IUnknown {
    // S_OK when count pins were fetched, S_FALSE when fewer.
    virtual HRESULT Next(ULONG count, IPin **pins, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins **clone) = 0;
};

struct IPin : IUnknown {
    // Output pin: connect to receivePin, with pmt (may be partial or null)
    // or a type both agree on.
    virtual HRESULT Connect(IPin *receivePin, const AM_MEDIA_TYPE *pmt) = 0;
    // Input pin: accept a connection from connector with type pmt.
    virtual HRESULT ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *pmt) = 0;
    // Breaks this side of the connection only; S_FALSE when not connected.
    virtual HRESULT Disconnect() = 0;
    // The peer, referenced; VFW_E_NOT_CONNECTED with null when none.
    virtual HRESULT ConnectedTo(IPin **pin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE *pmt) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO *info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION *dir) = 0;
    // The pin's name, CoTaskMemAlloc'ed.
    virtual HRESULT QueryId(LPWSTR *id) = 0;
    // S_OK when the pin would accept the type, S_FALSE otherwise.
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE *pmt) = 0;
    // The pin's preferred types.
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes **types) = 0;
    // Input pins: no more data until the next run or flush.
    virtual HRESULT EndOfStream() = 0;
    // Input pins: drop what is queued and refuse samples until EndFlush.
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID *clsid) = 0;
};

struct IMediaFilter : IPersist {
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // Runs with stream time 0 at reference-clock time start.
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(DWORD msTimeout, FILTER_STATE *state) = 0;
    // The clock to schedule by; null for none. The filter takes a reference.
    virtual HRESULT SetSyncSource(IReferenceClock *clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock **clock) = 0;
};

struct IBaseFilter : IMediaFilter {
    virtual HRESULT EnumPins(IEnumPins **pins) = 0;
    // The pin whose name is id; VFW_E_NOT_FOUND when none.
    virtual HRESULT FindPin(LPCWSTR id, IPin **pin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO *info) = 0;
    // Told by the graph manager when the filter enters (graph set) or leaves
    // (graph null) it; the filter keeps the graph without a reference.
    virtual HRESULT JoinFilterGraph(IFilterGraph *graph, LPCWSTR name) = 0;
};

#endif
