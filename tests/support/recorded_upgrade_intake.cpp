// The stick software upgrade's message entry, recorded on its way into the
// real module. Reached by programs that wrap SAS_UPGRADE_Process at link
// time (-Wl,--wrap=SAS_UPGRADE_Process).
#include "stick_app_standins.h"

#include "ciresource/sas_upgrade_entry.h"

extern "C" {

int __real_SAS_UPGRADE_Process(uint16_t tag, const uint8_t *data, uint32_t length);

int __wrap_SAS_UPGRADE_Process(uint16_t tag, const uint8_t *data, uint32_t length) {
    tavello::test::recordStickCall(tavello::test::StickNeighbour::Upgrade, tag, data, length);
    return __real_SAS_UPGRADE_Process(tag, data, length);
}

} // extern "C"
