/*
 * Turns a list of faults into a timeline and plays it on a virtual stick from a detached thread.
 * playFaults adds the plugs that end timed unplugs and sorts the steps; the thread sleeps until
 * each is due and passes it to play, which makes the matching device call. The thread shares
 * ownership of the device, so the device outlives the last step.
 */
#include "fault_schedule.h"

#include "clock_wait.h"
#include "osal.h"

#include <algorithm>
#include <thread>

namespace tavello::vstick {

namespace {

void play(VirtualStickDevice &device, const FaultStep &fault) {
    switch (fault.action) {
    case FaultStep::Action::Unplug:
        device.unplug();
        break;
    case FaultStep::Action::Plug:
        device.plug();
        break;
    case FaultStep::Action::Reset:
        device.reset();
        break;
    case FaultStep::Action::FailWrite:
        device.failNextWrite();
        break;
    case FaultStep::Action::StallWrite:
        device.stallNextWrite();
        break;
    case FaultStep::Action::ReplaceStream:
        // A failed replacement is only logged; later faults still play.
        if (!device.replaceStream(fault.frequencyKhz, fault.plpId, fault.tsPath)) {
            OSAL_DebugPrint("virtual stick: cannot play %s on %u kHz PLP %d\n",
                            fault.tsPath.c_str(), fault.frequencyKhz, fault.plpId);
        }
        break;
    }
}

} // namespace

void playFaults(std::shared_ptr<VirtualStickDevice> device, std::vector<FaultStep> faults) {
    std::vector<FaultStep> timeline;
    for (const FaultStep &fault : faults) {
        timeline.push_back(fault);
        // An unplug at 1000 with forMs 500 adds a plug at 1500; with forMs 0 no plug is added.
        if (fault.action == FaultStep::Action::Unplug && fault.forMs != 0) {
            FaultStep plug;
            plug.action = FaultStep::Action::Plug;
            plug.afterMs = fault.afterMs + fault.forMs;
            timeline.push_back(plug);
        }
    }
    if (timeline.empty()) {
        return;
    }
    // Added plugs may belong after later faults. Stable, so steps due at the same time keep their
    // order in the list.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const FaultStep &a, const FaultStep &b) { return a.afterMs < b.afterMs; });
    // Taken once, so the time spent playing one fault does not shift the next.
    const uint64_t start = clockNowMs();
    std::thread([device = std::move(device), timeline = std::move(timeline), start] {
        for (const FaultStep &fault : timeline) {
            sleepUntil(start + fault.afterMs);
            play(*device, fault);
        }
    }).detach();
}

} // namespace tavello::vstick
