// Our push demultiplexer, registered under the codec vendor's class id: it
// takes the transport stream from the source filter, reads PAT and PMTs and
// offers one output pin per elementary stream of every programme, named
// "KIND PID <pid> in Program <number>)". IModuleConfig takes the vendor's
// three options and answers the parsing-done value.
#ifndef TAVELLO_DSHOW_FILTERS_PUSH_DEMUX_FILTER_H
#define TAVELLO_DSHOW_FILTERS_PUSH_DEMUX_FILTER_H

#include "dshow.h"
#include "module_options.h"
#include "push_demux_core.h"
#include "push_demux_pins.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tavello::filters {

class CPushDemuxFilter : public CBaseFilter, public IModuleConfig, private PushDemuxCore::Listener {
public:
    CPushDemuxFilter();
    ~CPushDemuxFilter() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    // Pin 0 is the input, then the outputs in the order the PMTs named them.
    int GetPinCount() override;
    CBasePin *GetPin(int n) override;
    HRESULT Pause() override;

    HRESULT SetValue(const GUID *param, const VARIANT *value) override;
    HRESULT GetValue(const GUID *param, VARIANT *value) override;
    HRESULT CommitChanges(VARIANT *reason) override;

    // From the pins.
    void OnInputConnected();
    void ReceiveStream(const uint8_t *data, size_t length);
    // leaving: a pin whose connection is being broken, or null.
    void OnOutputConnectionChanged(const CPushDemuxOutputPin *leaving);
    // The output pins now; they live as long as the filter.
    std::vector<CPushDemuxOutputPin *> Outputs();

private:
    void OnOutputAdded(const EsOutput &output) override;
    void OnEsUnit(uint16_t pid, const EsUnit &unit) override;

    CCritSec filterLock_;
    // Held while the core works: the input's thread, restarts and new runs.
    std::mutex receiveMutex_;
    // Guards the pin lists; taken after the filter lock or the receive lock.
    std::mutex pinsMutex_;
    std::unique_ptr<CPushDemuxInputPin> input_;
    std::vector<std::unique_ptr<CPushDemuxOutputPin>> outputs_;
    // Outputs of an earlier input connection, kept for reuse by name: a pin
    // lives as long as its filter.
    std::vector<std::unique_ptr<CPushDemuxOutputPin>> retired_;
    PushDemuxCore core_;
    ModuleOptions options_;
};

} // namespace tavello::filters

#endif
