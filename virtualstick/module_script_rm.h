// The module's resource manager: answers the host's profile_enq with an
// empty profile_reply and, on the host's profile_changed, asks for the
// host's profile and records it. It never answers profile_changed with
// profile_changed, which would loop.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_RM_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_RM_H

#include "module_script.h"

namespace tavello::vstick {

class RmScript : public RecordingScript {
public:
    using RecordingScript::RecordingScript;
    // The resource identifiers of each profile_reply of the host.
    std::vector<std::vector<uint32_t>> hostProfiles() const;

protected:
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) override;
};

} // namespace tavello::vstick

#endif
