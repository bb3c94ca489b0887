// The entries of the si library's modules replaced by the recording
// stand-ins, for programs linked with --wrap for them. The support targets
// compile this file into each such program.
#include "si_neighbour_standins.h"

#include "ciresource/hc_resource.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/status_monitor.h"
#include "si/zapper.h"

using tavello::test::Neighbour;

extern "C" {

int __wrap_SEARCH_SendCmd(uint32_t command, const void *data, int length) {
    return tavello::test::recordPost(Neighbour::Search, command, data, length);
}

int __wrap_ZAPPER_SendMsg(uint32_t command, const void *data, uint32_t length) {
    return tavello::test::recordPost(Neighbour::Zapper, command, data, length);
}

int __wrap_MONITOR_PsisiSendCmd(uint32_t command, const void *data, uint32_t length) {
    return tavello::test::recordPost(Neighbour::Monitor, command, data, length);
}

void __wrap_MONITOR_SetLockedFlag(uint8_t flag) {
    tavello::test::recordPost(Neighbour::LockedFlag, flag, nullptr, 0);
}

int __wrap_MONITOR_NotifySignStatus(uint8_t kind, const uint8_t *answer, uint32_t length) {
    tavello::test::recordPost(Neighbour::SignStatus, kind, answer, length);
    return 0;
}

void __wrap_hc_set_tune_callback(HC_TuneCallback callback) {
    tavello::test::recordTuneCallback(callback);
}

} // extern "C"
