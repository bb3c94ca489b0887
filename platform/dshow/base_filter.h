// Base of every filter: state changes passed on to the connected pins, the
// reference clock, the graph back pointer, pin enumeration and events to the
// graph manager. A derived class supplies its pins (GetPinCount, GetPin),
// which live as long as the filter.
#ifndef TAVELLO_DSHOW_BASE_FILTER_H
#define TAVELLO_DSHOW_BASE_FILTER_H

#include "com_object.h"
#include "filter_interfaces.h"
#include "graph_interfaces.h"

#include <atomic>
#include <mutex>
#include <string>

// The filters' locks: re-entrant, held for the scope of a CAutoLock.
class CCritSec {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec *lock) : m_lock(lock) { m_lock->Lock(); }
    ~CAutoLock() { m_lock->Unlock(); }
    CAutoLock(const CAutoLock &) = delete;
    CAutoLock &operator=(const CAutoLock &) = delete;

private:
    CCritSec *m_lock;
};

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
public:
    // lock: the filter lock, owned by the derived class; it guards the state
    // and the pin set.
    CBaseFilter(const WCHAR *objectName, CCritSec *lock, REFCLSID clsid);
    ~CBaseFilter() override;

    DECLARE_IUNKNOWN
    // Answers IBaseFilter, IMediaFilter and IPersist.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    // IPersist
    HRESULT GetClassID(CLSID *clsid) override;
    // IMediaFilter. Stop makes every connected pin Inactive, Pause makes
    // them Active (from stopped), Run pauses first when stopped and then
    // calls each connected pin's Run.
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD msTimeout, FILTER_STATE *state) override;
    HRESULT SetSyncSource(IReferenceClock *clock) override;
    HRESULT GetSyncSource(IReferenceClock **clock) override;
    // IBaseFilter
    HRESULT EnumPins(IEnumPins **pins) override;
    HRESULT FindPin(LPCWSTR id, IPin **pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO *info) override;
    HRESULT JoinFilterGraph(IFilterGraph *graph, LPCWSTR name) override;

    // The pins, 0 .. GetPinCount() - 1, in a stable order; called under the
    // filter lock. A pin is never deleted before its filter.
    virtual int GetPinCount() = 0;
    virtual CBasePin *GetPin(int n) = 0;

    // Reports an event to the graph manager (EC_COMPLETE, ...); E_NOTIMPL
    // outside a graph.
    HRESULT NotifyEvent(LONG code, intptr_t param1, intptr_t param2);
    // Now in stream time (clock time - run start); VFW_E_NO_CLOCK without a
    // clock. Takes no lock, so streaming threads may call it while Stop
    // holds the filter lock.
    HRESULT StreamTime(REFERENCE_TIME &time);

    bool IsActive();
    bool IsStopped();
    CCritSec *FilterLock() { return m_pLock; }
    IFilterGraph *GetFilterGraph() { return m_pGraph; }
    const std::wstring &Name() const { return m_name; }

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IBaseFilter *>(this); }

    CCritSec *m_pLock;
    FILTER_STATE m_State = State_Stopped;
    // Referenced; set by the graph manager only while the filter is stopped.
    IReferenceClock *m_pClock = nullptr;
    std::atomic<REFERENCE_TIME> m_tStart{0}; // clock time of stream time 0
    CLSID m_clsid;
    IFilterGraph *m_pGraph = nullptr;                // not referenced: the graph owns the filter
    std::atomic<IMediaEventSink *> m_pSink{nullptr}; // not referenced, as m_pGraph
    std::wstring m_name;                             // the name given by the graph
    std::wstring m_objectName;
};

#endif
