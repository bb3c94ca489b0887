// Base of every pin: the connection protocol (media type agreement, peer
// reference), state hooks called by the filter, and a count of the samples
// that passed the pin. A pin's references are its filter's: AddRef and
// Release go to the filter, which owns and deletes its pins.
#ifndef TAVELLO_DSHOW_BASE_PIN_H
#define TAVELLO_DSHOW_BASE_PIN_H

#include "base_filter.h"
#include "media_type.h"

#include <atomic>
#include <string>

class CBasePin : public CUnknown, public IPin {
public:
    // lock: the filter lock (guards the connection); phr is left unchanged
    // on success.
    CBasePin(const WCHAR *objectName, CBaseFilter *filter, CCritSec *lock, HRESULT *phr,
             const WCHAR *pinName, PIN_DIRECTION dir);
    ~CBasePin() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

    // IPin. Connect (output side) tries a fully given pmt alone; otherwise
    // the receiving pin's types, then this pin's own (GetMediaType), each
    // that matches a partial pmt. Both sides must be stopped.
    HRESULT Connect(IPin *receivePin, const AM_MEDIA_TYPE *pmt) override;
    HRESULT ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *pmt) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin **pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE *pmt) override;
    HRESULT QueryPinInfo(PIN_INFO *info) override;
    HRESULT QueryDirection(PIN_DIRECTION *dir) override;
    HRESULT QueryId(LPWSTR *id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE *pmt) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes **types) override;
    HRESULT EndOfStream() override { return S_OK; }
    HRESULT BeginFlush() override = 0;
    HRESULT EndFlush() override = 0;
    // Stores the segment (CurrentStartTime, ...).
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // Hooks of a derived pin.
    // S_OK when the type is acceptable.
    virtual HRESULT CheckMediaType(const CMediaType *pmt) = 0;
    // The preferred type at position (0, 1, ...): S_OK, or
    // VFW_S_NO_MORE_ITEMS past the last. The default offers none.
    virtual HRESULT GetMediaType(int position, CMediaType *pmt);
    // The agreed type of a new connection (stored in m_mt by default).
    virtual HRESULT SetMediaType(const CMediaType *pmt);
    // The peer is acceptable (direction checked here).
    virtual HRESULT CheckConnect(IPin *pin);
    // Undo what CheckConnect and CompleteConnect set up.
    virtual HRESULT BreakConnect();
    // Both sides agreed; a failure undoes the connection.
    virtual HRESULT CompleteConnect(IPin *receivePin);
    // Filter state changes, called under the filter lock on connected pins.
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT Run(REFERENCE_TIME start);

    bool IsConnected() const { return m_Connected != nullptr; }
    IPin *GetConnected() const { return m_Connected; }
    bool IsStopped() const;
    CBaseFilter *Filter() const { return m_pFilter; }
    const std::wstring &Name() const { return m_name; }
    PIN_DIRECTION Direction() const { return m_dir; }
    const CMediaType &CurrentMediaType() const { return m_mt; }
    REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
    REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
    double CurrentRate() const { return m_dRate; }

    // Samples delivered (output pins) or received (input pins) since the
    // pin was created.
    uint64_t SampleCount() const { return m_samples.load(); }
    void CountSample() { m_samples.fetch_add(1); }

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IPin *>(this); }
    // Free and stopped: S_OK, else VFW_E_ALREADY_CONNECTED or
    // VFW_E_NOT_STOPPED.
    HRESULT CanConnect() const;
    HRESULT AgreeMediaType(IPin *receivePin, const CMediaType *pmt);
    HRESULT TryMediaTypes(IPin *receivePin, const CMediaType *partial, IEnumMediaTypes *types);
    HRESULT AttemptConnection(IPin *receivePin, const CMediaType *pmt);
    // Takes and drops the peer reference together with BreakConnect.
    void ClearConnection();

    std::wstring m_name;
    std::wstring m_objectName;
    CBaseFilter *m_pFilter;
    CCritSec *m_pLock;
    PIN_DIRECTION m_dir;
    IPin *m_Connected = nullptr; // referenced
    CMediaType m_mt;
    REFERENCE_TIME m_tStart = 0;
    REFERENCE_TIME m_tStop = INT64_MAX;
    double m_dRate = 1.0;
    std::atomic<uint64_t> m_samples{0};
};

#endif
