/*
 * Builds the application_info reply byte by byte and passes enter_menu on to the MMI script, if
 * there is one.
 */
#include "module_script_ai.h"

#include <algorithm>

namespace tavello::vstick {

void AiScript::onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) {
    if (apdu.tag == tag::kApplicationInfoEnq && !refuses()) {
        std::vector<uint8_t> body = {application_.type};
        apdu::appendU16(body, application_.manufacturer);
        apdu::appendU16(body, application_.code);
        // The length must fit one byte, so longer texts are cut to 255; "Virtual CAM" gives 11.
        const size_t menuLength = std::min<size_t>(application_.menu.size(), 0xFF);
        body.push_back(static_cast<uint8_t>(menuLength));
        body.insert(body.end(), application_.menu.begin(), application_.menu.begin() + menuLength);
        send(sessions, ssnb, tag::kApplicationInfo, body);
    } else if (apdu.tag == tag::kEnterMenu && mmi_) {
        mmi_->startDialogue(sessions);
    }
}

} // namespace tavello::vstick
