// The fake vendor filters.
#include "fake_filters.h"
#include "com_types.h"
#include "graph_inspection.h"
#include "ts_test_stream.h"

#include <chrono>
#include <functional>

namespace tavello::test {

// Never destroyed: graphs left running by task tests still stream into them
// while the process exits.
std::mutex &FakeMutex() {
    static auto *mutex = new std::mutex;
    return *mutex;
}

// The reference comes back unlocked, so callers hold FakeMutex() for as long as they use it; the
// same goes for FakeLog().
FakeDemuxSetup &FakeDemux() {
    static auto *setup = new FakeDemuxSetup;
    return *setup;
}

FakeRecord &FakeLog() {
    static auto *record = new FakeRecord;
    return *record;
}

// Takes FakeMutex() itself, and std::mutex is not recursive, so calling this with the mutex
// already held would deadlock. Both objects are assigned in place, so references to them stay
// valid, but references to their elements do not.
void ResetFakes() {
    std::lock_guard<std::mutex> lock(FakeMutex());
    FakeDemux() = FakeDemuxSetup{};
    FakeLog() = FakeRecord{};
}

int64_t FakeConfigValue(REFCLSID clsid, REFGUID param) {
    std::lock_guard<std::mutex> lock(FakeMutex());
    auto &values = FakeLog().configValues;
    // find() rather than operator[] keeps a lookup from adding an empty entry to the log. The key
    // is the same GuidToString text that SetValue stores under.
    auto filter = values.find(dshow::GuidToString(clsid));
    if (filter == values.end()) {
        return -1;
    }
    auto value = filter->second.find(dshow::GuidToString(param));
    return value == filter->second.end() ? -1 : value->second;
}

FakeInputPin::FakeInputPin(CBaseFilter *filter, CCritSec *lock, const WCHAR *name, GUID accepted)
    : CBaseInputPin(L"FakeInputPin", filter, lock, nullptr, name), m_accepted(accepted) {}

HRESULT FakeInputPin::CheckMediaType(const CMediaType *pmt) {
    // Compares the major type alone; subtype and format are ignored. S_FALSE means refused yet
    // passes SUCCEEDED(), so callers must compare with S_OK.
    return m_accepted == GUID_NULL || pmt->majortype == m_accepted ? S_OK : S_FALSE;
}

HRESULT FakeInputPin::CompleteConnect(IPin *pin) {
    // The hook runs before the base class finishes the connection, so it has already fired even if
    // the base call then fails.
    if (onConnect) {
        onConnect();
    }
    return CBaseInputPin::CompleteConnect(pin);
}

HRESULT FakeInputPin::Receive(IMediaSample *sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // The base class judges the sample first. Only a plain S_OK reaches the hook, so samples
    // turned away, for instance during a flush, are not reported.
    if (hr == S_OK && onSample) {
        onSample(sample);
    }
    return hr;
}

FakeOutputPin::FakeOutputPin(CBaseFilter *filter, CCritSec *lock, const WCHAR *name, GUID major,
                             GUID subtype)
    : CBaseOutputPin(L"FakeOutputPin", filter, lock, nullptr, name), m_major(major),
      m_subtype(subtype) {}

HRESULT FakeOutputPin::CheckMediaType(const CMediaType *pmt) {
    return pmt->majortype == m_major ? S_OK : S_FALSE;
}

HRESULT FakeOutputPin::GetMediaType(int position, CMediaType *pmt) {
    // Position 0 is the whole list. Its type always passes this pin's own CheckMediaType, since
    // both use m_major.
    if (position != 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    pmt->SetType(m_major);
    pmt->SetSubtype(m_subtype);
    pmt->SetFormatType(FORMAT_None);
    return S_OK;
}

HRESULT FakeOutputPin::DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) {
    // Overwrites whatever count and size the connected input asked for; the other fields of the
    // request go through unchanged.
    request->cBuffers = 1;
    request->cbBuffer = 4096;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
}

namespace {

GUID MajorOfKind(const std::string &name) {
    // "HEVC PID 500 in Program 3410)" has its first space at index 4, giving "HEVC". Without a
    // space find() returns npos and substr takes the whole name, so plain "AAC" works too. The
    // match is exact and case-sensitive, which is why "AAC1" is listed beside "AAC".
    std::string kind = name.substr(0, name.find(' '));
    if (kind == "HEVC" || kind == "H264" || kind == "Video") {
        return MEDIATYPE_Video;
    }
    if (kind == "AC3" || kind == "AAC" || kind == "AAC1" || kind == "Audio") {
        return MEDIATYPE_Audio;
    }
    return MEDIATYPE_Stream;
}

// Common base that owns the pins and logs stops. The base class receives the address of m_lock
// before that member is constructed, so the lock must not be used until the CBaseFilter
// constructor is done.
class FakeFilter : public CBaseFilter {
public:
    FakeFilter(const WCHAR *name, REFCLSID clsid) : CBaseFilter(name, &m_lock, clsid) {}
    ~FakeFilter() override {
        // Pins share the filter's lifetime and are deleted here, while m_lock, whose address they
        // were given, still exists.
        for (CBasePin *pin : m_pins) {
            delete pin;
        }
    }

    int GetPinCount() override {
        CAutoLock lock(&m_lock);
        return static_cast<int>(m_pins.size());
    }
    CBasePin *GetPin(int n) override {
        CAutoLock lock(&m_lock);
        // The sign test comes first because a negative n cast to size_t would become a huge index.
        return n >= 0 && n < static_cast<int>(m_pins.size()) ? m_pins[static_cast<size_t>(n)]
                                                             : nullptr;
    }
    HRESULT Stop() override {
        {
            // The inner scope releases FakeMutex() before the base class stops the pins, since the
            // demux sample hook needs the same mutex on the streaming thread. Every call is
            // logged, including one on a filter already stopped.
            std::lock_guard<std::mutex> lock(FakeMutex());
            FakeLog().stopOrder.push_back(dshow::Narrow(m_objectName.c_str()));
        }
        return CBaseFilter::Stop();
    }

protected:
    // Takes ownership of the pin and hands back its concrete type so that the caller can set
    // hooks. CCritSec may be entered again by the thread holding it, which FakeDemuxFilter::Run
    // relies on.
    template <typename Pin> Pin *AddPin(Pin *pin) {
        CAutoLock lock(&m_lock);
        m_pins.push_back(pin);
        return pin;
    }

    CCritSec m_lock;
    std::vector<CBasePin *> m_pins;
};

// Records configuration by class id, not by instance: two filters of one class write to the same
// entries, and the last value wins.
class FakeConfigFilter : public FakeFilter, public IModuleConfig {
public:
    using FakeFilter::FakeFilter;
    // IUnknown is inherited through both the filter and IModuleConfig; the macro supplies one set
    // of its methods for both, forwarding to the owner.
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override {
        if (riid == IID_IModuleConfig) {
            return GetInterface(static_cast<IModuleConfig *>(this), ppv);
        }
        return FakeFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT SetValue(const GUID *param, const VARIANT *value) override {
        std::lock_guard<std::mutex> lock(FakeMutex());
        // Reads ulVal whatever vt says, so callers must fill that member of the union. The value
        // is in the log at once, without waiting for CommitChanges.
        FakeLog().configValues[dshow::GuidToString(m_clsid)][dshow::GuidToString(*param)] =
            value->ulVal;
        return S_OK;
    }
    HRESULT GetValue(const GUID *, VARIANT *) override { return E_NOTIMPL; }
    HRESULT CommitChanges(VARIANT *) override {
        std::lock_guard<std::mutex> lock(FakeMutex());
        ++FakeLog().commits;
        return S_OK;
    }
};

// Begins with just an input pin; the output pins appear during Run, from the setup in force at
// that moment. Tests therefore fill FakeDemux() before running the graph, and graph code has to
// list the pins again afterwards.
class FakeDemuxFilter : public FakeConfigFilter {
public:
    explicit FakeDemuxFilter(REFCLSID clsid) : FakeConfigFilter(L"demux", clsid) {
        m_input = AddPin(new FakeInputPin(this, &m_lock, L"MPEG-2 TS Input", MEDIATYPE_Stream));
        // Capturing this is sound because the filter owns the pin. A new connection turns the
        // parsing-done value back to 0 until the next Run, but output pins already made stay.
        m_input->onConnect = [this] {
            m_parsed = false;
            std::lock_guard<std::mutex> lock(FakeMutex());
            ++FakeLog().demuxInputConnections;
        };
        // Each sample counts once in demuxSamples and then either as empty or by size. Lengths
        // 188, 0 and 376 give 3 samples, 564 bytes, 1 empty sample and the sizes 188 and 376.
        m_input->onSample = [](IMediaSample *sample) {
            std::lock_guard<std::mutex> lock(FakeMutex());
            LONG length = sample->GetActualDataLength();
            ++FakeLog().demuxSamples;
            FakeLog().demuxBytes += static_cast<uint64_t>(length);
            if (length == 0) {
                ++FakeLog().demuxEmptySamples;
            } else {
                FakeLog().demuxSampleSizes.push_back(length);
            }
        };
    }

    HRESULT Run(REFERENCE_TIME start) override {
        CAutoLock lock(&m_lock);
        FakeDemuxSetup setup;
        {
            // Copies the setup so that FakeMutex() is free again while pins are built. The order
            // is filter lock first, then FakeMutex(); code holding FakeMutex() must not take a
            // filter lock, or the two could deadlock.
            std::lock_guard<std::mutex> fakeLock(FakeMutex());
            setup = FakeDemux();
        }
        if (m_input->IsConnected() && !setup.neverParses) {
            for (const std::string &name : setup.pinNames) {
                // Keeps a second Run, or a name listed twice, from adding a duplicate pin.
                if (!HasPin(dshow::Widen(name))) {
                    AddPin(new FakeOutputPin(this, &m_lock, dshow::Widen(name).c_str(),
                                             MajorOfKind(name)));
                }
            }
            // Set only after the pins are added: GetValue reads the flag without the filter lock,
            // so a poller that sees 1 can count on the pins being there.
            m_parsed = true;
        }
        return FakeFilter::Run(start);
    }

    HRESULT GetValue(const GUID *param, VARIANT *value) override {
        if (*param != DEMUX_PARSING_DONE) {
            return E_NOTIMPL;
        }
        value->vt = VT_UI4;
        value->ulVal = m_parsed ? 1 : 0;
        return S_OK;
    }

private:
    // Walks m_pins without locking; the caller holds m_lock.
    bool HasPin(const std::wstring &name) {
        for (CBasePin *pin : m_pins) {
            if (pin->Name() == name) {
                return true;
            }
        }
        return false;
    }

    // Not an owner: the base class deletes this pin through m_pins.
    FakeInputPin *m_input;
    std::atomic<bool> m_parsed{false};
};

// Input and output are not joined: the input takes any media type, and its samples end there
// because no hook passes them on.
class FakeDecoderFilter : public FakeConfigFilter {
public:
    FakeDecoderFilter(const WCHAR *name, REFCLSID clsid, GUID outputMajor)
        : FakeConfigFilter(name, clsid) {
        AddPin(new FakeInputPin(this, &m_lock, L"In", GUID_NULL));
        AddPin(new FakeOutputPin(this, &m_lock, L"Out", outputMajor));
    }
};

// One class plays four renderers, and m_clsid decides which interfaces it admits to. The state
// behind those interfaces is shared, so put_Owner and SetVideoWindow write the same field.
class FakeVideoRenderer : public FakeFilter,
                          public IVideoWindow,
                          public IVMRAspectRatioControl9,
                          public IVMRAspectRatioControl,
                          public IMFGetService,
                          public IMFVideoDisplayControl {
public:
    explicit FakeVideoRenderer(REFCLSID clsid) : FakeFilter(L"video renderer", clsid) {
        AddPin(new FakeInputPin(this, &m_lock, L"VMR Input0", MEDIATYPE_Video));
    }
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override {
        // The enhanced renderer refuses IVideoWindow and offers IMFGetService instead; the other
        // three offer IVideoWindow, and the two mixing renderers add their own aspect-ratio
        // interface. Each static_cast matters, because every base interface sits at its own
        // address within the object.
        bool evr = m_clsid == CLSID_EnhancedVideoRenderer;
        if (riid == IID_IVideoWindow && !evr) {
            return GetInterface(static_cast<IVideoWindow *>(this), ppv);
        }
        if (riid == IID_IVMRAspectRatioControl9 && m_clsid == CLSID_VideoMixingRenderer9) {
            return GetInterface(static_cast<IVMRAspectRatioControl9 *>(this), ppv);
        }
        if (riid == IID_IVMRAspectRatioControl && m_clsid == CLSID_VideoMixingRenderer7) {
            return GetInterface(static_cast<IVMRAspectRatioControl *>(this), ppv);
        }
        if (riid == IID_IMFGetService && evr) {
            return GetInterface(static_cast<IMFGetService *>(this), ppv);
        }
        return FakeFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT put_Owner(OAHWND owner) override { return Set(m_owner, owner); }
    HRESULT get_Owner(OAHWND *owner) override { return Get(m_owner, owner); }
    HRESULT put_WindowStyle(LONG style) override { return Set(m_style, style); }
    HRESULT get_WindowStyle(LONG *style) override { return Get(m_style, style); }
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override {
        // Here right and bottom hold width and height: (10, 20, 640, 480) is stored with right
        // 640, not 650. SetVideoPosition stores true edges, but the two never mix, since no single
        // renderer hands out both interfaces.
        m_position = {left, top, width, height};
        return S_OK;
    }
    HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) override {
        *left = m_position.left;
        *top = m_position.top;
        *width = m_position.right;
        *height = m_position.bottom;
        return S_OK;
    }
    HRESULT put_Visible(LONG visible) override { return Set(m_visible, visible); }
    HRESULT get_Visible(LONG *visible) override { return Get(m_visible, visible); }
    HRESULT put_MessageDrain(OAHWND drain) override { return Set(m_drain, drain); }
    HRESULT get_MessageDrain(OAHWND *drain) override { return Get(m_drain, drain); }
    HRESULT HideCursor(LONG hide) override { return Set(m_cursorHidden, hide); }
    HRESULT IsCursorHidden(LONG *hidden) override { return Get(m_cursorHidden, hidden); }

    // The aspect-ratio mode of all three renderer interfaces.
    HRESULT GetAspectRatioMode(DWORD *mode) override { return Get(m_aspectMode, mode); }
    HRESULT SetAspectRatioMode(DWORD mode) override { return Set(m_aspectMode, mode); }

    HRESULT GetService(REFGUID service, REFIID riid, void **ppv) override {
        // Both the service and the interface must match. This is the way to
        // IMFVideoDisplayControl, which NonDelegatingQueryInterface does not answer itself.
        if (service != MR_VIDEO_RENDER_SERVICE || riid != IID_IMFVideoDisplayControl) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return GetInterface(static_cast<IMFVideoDisplayControl *>(this), ppv);
    }
    HRESULT SetVideoWindow(OAHWND window) override { return Set(m_owner, window); }
    HRESULT GetVideoWindow(OAHWND *window) override { return Get(m_owner, window); }
    // The source rectangle is ignored, and GetVideoPosition leaves that argument untouched.
    HRESULT SetVideoPosition(const MFVideoNormalizedRect *, const RECT *destination) override {
        m_position = *destination;
        return S_OK;
    }
    HRESULT GetVideoPosition(MFVideoNormalizedRect *, RECT *destination) override {
        *destination = m_position;
        return S_OK;
    }

private:
    template <typename T, typename U> static HRESULT Set(T &field, U value) {
        field = static_cast<T>(value);
        return S_OK;
    }
    template <typename T, typename U> static HRESULT Get(const T &field, U *value) {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = static_cast<U>(field);
        return S_OK;
    }

    OAHWND m_owner = 0;
    LONG m_style = 0;
    RECT m_position{0, 0, 0, 0};
    LONG m_visible = OAFALSE;
    OAHWND m_drain = 0;
    LONG m_cursorHidden = OAFALSE;
    DWORD m_aspectMode = 0;
};

class FakeAudioRenderer : public FakeFilter, public IReferenceClock {
public:
    explicit FakeAudioRenderer(REFCLSID clsid) : FakeFilter(L"audio renderer", clsid) {
        AddPin(new FakeInputPin(this, &m_lock, L"Audio Input pin (rendered)", MEDIATYPE_Audio));
    }
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override {
        // Offering IReferenceClock lets the filter graph pick this renderer as its clock, as it
        // would a real one.
        if (riid == IID_IReferenceClock) {
            return GetInterface(static_cast<IReferenceClock *>(this), ppv);
        }
        return FakeFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT GetTime(REFERENCE_TIME *time) override {
        // steady_clock never runs backwards, as a reference clock must not. Times are in 100 ns
        // units, hence the factor 10: 1,500,000 microseconds become 15,000,000, or 1.5 s.
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        *time = std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
        return S_OK;
    }
};

class FakeSourceStream : public TsTestStream {
public:
    FakeSourceStream(CSource *source, int samples, LONG bytes)
        : TsTestStream(L"FakeSourceStream", source, bytes), m_samples(samples), m_bytes(bytes) {}

    HRESULT FillBuffer(IMediaSample *sample) override {
        // S_FALSE makes the streaming thread end the stream. With m_samples at 3, three calls
        // deliver and the fourth ends it; with 0 the first call does.
        if (m_delivered >= m_samples) {
            return S_FALSE;
        }
        ++m_delivered;
        // Sets only the length; the buffer's contents are left as they are.
        return sample->SetActualDataLength(m_bytes);
    }
    HRESULT OnThreadStartPlay() override {
        // Every start of the thread delivers the full number of samples again.
        m_delivered = 0;
        return S_OK;
    }

private:
    int m_samples;
    LONG m_bytes;
    int m_delivered = 0;
};

class FakeSource : public CSource {
public:
    FakeSource(int samples, LONG bytes) : CSource(L"fake source", CLSID_FakeSource) {
        // Not a leak: the CSourceStream constructor adds the pin to its CSource, which deletes it.
        new FakeSourceStream(this, samples, bytes);
    }
};

// The class id is a template argument because DS_RegisterClass gets a plain function pointer,
// which cannot carry captured data. This is how one filter class can serve several ids.
template <typename T, const CLSID &Id> HRESULT CreateFake(REFIID riid, void **ppv) {
    return CreateComObject<T>(riid, ppv, Id);
}

template <const CLSID &Id, GUID const &Major> HRESULT CreateDecoder(REFIID riid, void **ppv) {
    return CreateComObject<FakeDecoderFilter>(riid, ppv, L"decoder", Id, Major);
}

} // namespace

// CLSID_FakeSource is not registered here; that filter comes from CreateFakeSource.
void RegisterFakeFilters() {
    DS_RegisterClass(CLSID_MCPushDemux, &CreateFake<FakeDemuxFilter, CLSID_MCPushDemux>);
    DS_RegisterClass(CLSID_HEVCDecoder, &CreateDecoder<CLSID_HEVCDecoder, MEDIATYPE_Video>);
    DS_RegisterClass(CLSID_MPEG2VideoDecoder,
                     &CreateDecoder<CLSID_MPEG2VideoDecoder, MEDIATYPE_Video>);
    DS_RegisterClass(CLSID_DDPAudioDecoder, &CreateDecoder<CLSID_DDPAudioDecoder, MEDIATYPE_Audio>);
    DS_RegisterClass(CLSID_MPEGAudioDecoder,
                     &CreateDecoder<CLSID_MPEGAudioDecoder, MEDIATYPE_Audio>);
    DS_RegisterClass(CLSID_EnhancedVideoRenderer,
                     &CreateFake<FakeVideoRenderer, CLSID_EnhancedVideoRenderer>);
    DS_RegisterClass(CLSID_VideoMixingRenderer9,
                     &CreateFake<FakeVideoRenderer, CLSID_VideoMixingRenderer9>);
    DS_RegisterClass(CLSID_VideoMixingRenderer7,
                     &CreateFake<FakeVideoRenderer, CLSID_VideoMixingRenderer7>);
    DS_RegisterClass(CLSID_VideoRendererDefault,
                     &CreateFake<FakeVideoRenderer, CLSID_VideoRendererDefault>);
    DS_RegisterClass(CLSID_DSoundRender, &CreateFake<FakeAudioRenderer, CLSID_DSoundRender>);
}

HRESULT CreateFakeSource(int samples, LONG bytes, IBaseFilter **filter) {
    auto *source = new FakeSource(samples, bytes);
    // A new object has a count of 0. This reference raises it to 1 and a successful query to 2, so
    // the release below leaves the caller's one. If the query fails, the same release drops the
    // count to 0 and deletes the source.
    source->NonDelegatingAddRef();
    HRESULT hr =
        source->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void **>(filter));
    source->NonDelegatingRelease();
    return hr;
}

} // namespace tavello::test
