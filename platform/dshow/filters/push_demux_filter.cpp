/*
 * Presents the demultiplexing core to the filter graph as one input pin and a changing list of
 * output pins. Bytes from the input enter the core through ReceiveStream, and the core calls back
 * to add pins or to queue payloads on the pins of a PID. receiveMutex_ covers the core's work,
 * while pinsMutex_ covers just the pin lists. Connecting the input restarts the core; a change on
 * an output recomputes which PIDs are cut out.
 */
#include "push_demux_filter.h"

#include "class_factory.h"

#include <algorithm>
#include <map>

namespace tavello::filters {

CPushDemuxFilter::CPushDemuxFilter()
    : CBaseFilter(L"MPEG-2 push demultiplexer", &filterLock_, CLSID_MCPushDemux), core_(*this),
      options_({DEMUX_OPTION_1, DEMUX_OPTION_2, DEMUX_OPTION_3}) {
    HRESULT hr = S_OK;
    input_ = std::make_unique<CPushDemuxInputPin>(this, &filterLock_, &hr);
}

CPushDemuxFilter::~CPushDemuxFilter() = default;

HRESULT CPushDemuxFilter::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IModuleConfig) {
        return GetInterface(static_cast<IModuleConfig *>(this), ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CPushDemuxFilter::GetPinCount() {
    std::lock_guard<std::mutex> lock(pinsMutex_);
    return 1 + static_cast<int>(outputs_.size());
}

CBasePin *CPushDemuxFilter::GetPin(int n) {
    std::lock_guard<std::mutex> lock(pinsMutex_);
    if (n == 0) {
        return input_.get();
    }
    // With two outputs, 1 and 2 are valid and 3 gives null. Retired pins are not reachable here.
    if (n < 0 || static_cast<size_t>(n) > outputs_.size()) {
        return nullptr;
    }
    return outputs_[static_cast<size_t>(n) - 1].get();
}

std::vector<CPushDemuxOutputPin *> CPushDemuxFilter::Outputs() {
    std::lock_guard<std::mutex> lock(pinsMutex_);
    // The pointers outlast the lock because pins only move between outputs_ and retired_ until the
    // filter goes.
    std::vector<CPushDemuxOutputPin *> pins;
    for (const auto &pin : outputs_) {
        pins.push_back(pin.get());
    }
    return pins;
}

HRESULT CPushDemuxFilter::Pause() {
    CAutoLock lock(&filterLock_);
    // Only a start from stopped takes a new base; pausing a running graph keeps its times. It
    // comes before the base class call, which activates the pins.
    if (m_State == State_Stopped) {
        // Each run takes its own time base.
        std::lock_guard<std::mutex> receive(receiveMutex_);
        core_.NewRun();
    }
    return CBaseFilter::Pause();
}

void CPushDemuxFilter::OnInputConnected() {
    std::lock_guard<std::mutex> receive(receiveMutex_);
    core_.Restart();
    std::lock_guard<std::mutex> lock(pinsMutex_);
    // Streams are listed afresh from the new input; unconnected outputs wait
    // for reuse, connected ones stay where the graph expects them.
    auto unconnected = std::stable_partition(outputs_.begin(), outputs_.end(),
                                             [](const auto &pin) { return pin->IsConnected(); });
    std::move(unconnected, outputs_.end(), std::back_inserter(retired_));
    outputs_.erase(unconnected, outputs_.end());
    // Restart cleared all wanted flags, so the pins that stayed connected must ask for their PIDs
    // again.
    for (const auto &pin : outputs_) {
        core_.SetWanted(pin->Output().pid, true);
    }
}

void CPushDemuxFilter::ReceiveStream(const uint8_t *data, size_t length) {
    std::lock_guard<std::mutex> receive(receiveMutex_);
    core_.Feed(data, length);
}

void CPushDemuxFilter::OnOutputAdded(const EsOutput &output) {
    std::lock_guard<std::mutex> lock(pinsMutex_);
    auto sameName = [&output](const auto &pin) { return pin->Output().name == output.name; };
    // A pin that stayed connected across a new input carries on for the stream of the same name,
    // so no second one is made.
    if (std::any_of(outputs_.begin(), outputs_.end(), sameName)) {
        return;
    }
    auto retired = std::find_if(retired_.begin(), retired_.end(), sameName);
    if (retired != retired_.end()) {
        outputs_.push_back(std::move(*retired));
        retired_.erase(retired);
        return;
    }
    HRESULT hr = S_OK;
    outputs_.push_back(std::make_unique<CPushDemuxOutputPin>(this, &filterLock_, &hr, output));
}

void CPushDemuxFilter::OnOutputConnectionChanged(const CPushDemuxOutputPin *leaving) {
    // A PID is cut out while any of its pins (one per programme that lists
    // it) is connected.
    std::map<uint16_t, bool> wanted;
    for (CPushDemuxOutputPin *pin : Outputs()) {
        // Unconnected pins enter their PID as false, so it gets switched off below. If PID 256 has
        // two connected pins and one is leaving, false and true combine to true and the PID stays
        // wanted.
        wanted[pin->Output().pid] |= pin != leaving && pin->IsConnected();
    }
    for (const auto &[pid, connected] : wanted) {
        core_.SetWanted(pid, connected);
    }
}

void CPushDemuxFilter::OnEsUnit(uint16_t pid, const EsUnit &unit) {
    // Queued without the pin lock: a full queue may make this wait.
    for (CPushDemuxOutputPin *pin : Outputs()) {
        if (pin->Output().pid == pid) {
            pin->Enqueue(unit);
        }
    }
}

HRESULT CPushDemuxFilter::SetValue(const GUID *param, const VARIANT *value) {
    return options_.Set(param, value);
}

HRESULT CPushDemuxFilter::GetValue(const GUID *param, VARIANT *value) {
    // Answered from the core at the time of the call; other parameters go to the stored options.
    if (param != nullptr && *param == DEMUX_PARSING_DONE) {
        if (value == nullptr) {
            return E_POINTER;
        }
        value->vt = VT_UI4;
        value->ulVal = core_.ParsingDone() ? 1 : 0;
        return S_OK;
    }
    return options_.Get(param, value);
}

HRESULT CPushDemuxFilter::CommitChanges(VARIANT *reason) {
    options_.Commit();
    if (reason != nullptr) {
        VariantInit(reason);
    }
    return S_OK;
}

} // namespace tavello::filters
