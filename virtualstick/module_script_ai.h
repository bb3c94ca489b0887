// The module's application information: answers application_info_enq with
// its application and, on enter_menu, starts the MMI dialogue.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_AI_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_AI_H

#include "module_script_mmi.h"

#include <memory>

namespace tavello::vstick {

struct ApplicationConfig {
    uint8_t type = 0x01; // conditional access
    uint16_t manufacturer = 0x0001;
    uint16_t code = 0x0001;
    std::string menu = "Virtual CAM";
};

class AiScript : public RecordingScript {
public:
    AiScript(ApplicationConfig application, std::shared_ptr<MmiScript> mmi, bool refuse = false)
        : RecordingScript(refuse), application_(std::move(application)), mmi_(std::move(mmi)) {}

protected:
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) override;

private:
    const ApplicationConfig application_;
    const std::shared_ptr<MmiScript> mmi_;
};

} // namespace tavello::vstick

#endif
