// The faults of the stick's configuration, played on a thread of their own
// in the order of their times, on the platform clock.
#ifndef TAVELLO_VIRTUALSTICK_FAULT_SCHEDULE_H
#define TAVELLO_VIRTUALSTICK_FAULT_SCHEDULE_H

#include "virtual_stick_device.h"

#include <memory>
#include <vector>

namespace tavello::vstick {

// Times count from now. An unplug with a time away becomes an unplug and a
// plug. The thread keeps the device and ends after the last fault.
void playFaults(std::shared_ptr<VirtualStickDevice> device, std::vector<FaultStep> faults);

} // namespace tavello::vstick

#endif
