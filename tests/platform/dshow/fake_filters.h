// Small stand-ins for the vendor's filters, registered under their class
// ids, so the graph layer and the playback graph can be driven without real
// decoding. Each records what was done to it in process-wide state that tests
// read and reset.
#ifndef TAVELLO_TESTS_DSHOW_FAKE_FILTERS_H
#define TAVELLO_TESTS_DSHOW_FAKE_FILTERS_H

#include "dshow.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tavello::test {

// An input pin accepting one major type (any for GUID_NULL) that tells
// about connections and samples.
class FakeInputPin : public CBaseInputPin {
public:
    FakeInputPin(CBaseFilter *filter, CCritSec *lock, const WCHAR *name, GUID accepted);
    std::function<void(IMediaSample *)> onSample;
    std::function<void()> onConnect;

    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT CompleteConnect(IPin *pin) override;
    HRESULT Receive(IMediaSample *sample) override;

private:
    GUID m_accepted;
};

// An output pin offering one media type, with one small buffer.
class FakeOutputPin : public CBaseOutputPin {
public:
    FakeOutputPin(CBaseFilter *filter, CCritSec *lock, const WCHAR *name, GUID major,
                  GUID subtype = GUID_NULL);
    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT GetMediaType(int position, CMediaType *pmt) override;
    HRESULT DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) override;

private:
    GUID m_major;
    GUID m_subtype;
};

// What the fake demultiplexer offers once it has "parsed" the stream: one
// output pin per name (e.g. "HEVC PID 500 in Program 3410)"); the first
// word decides the major type (video or audio kinds, else stream).
struct FakeDemuxSetup {
    std::vector<std::string> pinNames;
    bool neverParses = false; // the parsing-done value stays 0
};

struct FakeRecord {
    int demuxInputConnections = 0; // times the demux input was connected
    uint64_t demuxSamples = 0;     // samples the demux input received
    uint64_t demuxBytes = 0;
    uint64_t demuxEmptySamples = 0;     // of them, those without data
    std::vector<LONG> demuxSampleSizes; // sizes of the others, in order
    std::vector<std::string> stopOrder; // filter names in the order Stop reached them
    // Last values set through IModuleConfig, per class id and parameter.
    std::map<std::string, std::map<std::string, uint32_t>> configValues;
    int commits = 0;
};

// The shared state, guarded by its mutex.
std::mutex &FakeMutex();
FakeDemuxSetup &FakeDemux();
FakeRecord &FakeLog();
// Clears setup and record.
void ResetFakes();

// Registers the fakes under the ten vendor class ids.
void RegisterFakeFilters();
// The value last set on a filter of class clsid; -1 when never set.
int64_t FakeConfigValue(REFCLSID clsid, REFGUID param);

// A source filter of its own class id (CLSID_FakeSource) whose one output
// pin of MEDIATYPE_Stream delivers `samples` samples of `bytes` bytes, then
// ends the stream.
constexpr CLSID CLSID_FakeSource = MakeGuid("0F0F0F0F-0000-4000-8000-000000000001");
HRESULT CreateFakeSource(int samples, LONG bytes, IBaseFilter **filter);

} // namespace tavello::test

#endif
