// EIT and BAT sections on the task "psisi": the guide takes its EIT
// sections through its own callback and nothing uses the BAT, so both are
// refused.
#include "psisi_parsers.h"
#include "psisi_section.h"

extern "C" {

int ProcessEitTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    tavello::psisi::refuseArguments("ProcessEitTable", section, length);
    return -1;
}

int ProcessBatTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    tavello::psisi::refuseArguments("ProcessBatTable", section, length);
    return -1;
}

} // extern "C"
