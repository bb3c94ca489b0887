// The module's host control: on a test's command it asks the host to tune
// to a service.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_HC_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_HC_H

#include "module_script.h"

namespace tavello::vstick {

struct TuneRequest {
    uint16_t networkId;
    uint16_t originalNetworkId;
    uint16_t transportStreamId;
    uint16_t serviceId;
};

class HcScript : public RecordingScript {
public:
    using RecordingScript::RecordingScript;
    // Sends tune on the open session; false without one, or when refusing.
    bool sendTune(ModuleSessions &sessions, const TuneRequest &request);
};

} // namespace tavello::vstick

#endif
