/*
 * Packs four 16-bit identifiers into an eight-byte tune body and sends it on the session number
 * that the base class remembers, taken once at the start.
 */
#include "module_script_hc.h"

namespace tavello::vstick {

bool HcScript::sendTune(ModuleSessions &sessions, const TuneRequest &request) {
    const std::optional<uint16_t> ssnb = session();
    if (!ssnb || refuses()) {
        return false;
    }
    std::vector<uint8_t> body;
    apdu::appendU16(body, request.networkId);
    apdu::appendU16(body, request.originalNetworkId);
    apdu::appendU16(body, request.transportStreamId);
    apdu::appendU16(body, request.serviceId);
    return send(sessions, *ssnb, tag::kTune, body);
}

} // namespace tavello::vstick
