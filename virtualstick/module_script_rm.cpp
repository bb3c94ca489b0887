/*
 * Exchanges resource profiles with the host: an enquiry gets an empty reply unless refusing, and a
 * change notice triggers the module's own enquiry even then.
 */
#include "module_script_rm.h"

#include "runtime/sm_bytes.h"

namespace tavello::vstick {

void RmScript::onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) {
    if (apdu.tag == tag::kProfileEnq && !refuses()) {
        send(sessions, ssnb, tag::kProfileReply);
    } else if (apdu.tag == tag::kProfileChanged) {
        send(sessions, ssnb, tag::kProfileEnq);
    }
}

std::vector<std::vector<uint32_t>> RmScript::hostProfiles() const {
    std::vector<std::vector<uint32_t>> profiles;
    for (const ReceivedApdu &reply : received(tag::kProfileReply)) {
        std::vector<uint32_t> ids;
        // Reads whole four-byte identifiers only; a 10-byte body gives two and its last two bytes
        // are ignored.
        for (size_t at = 0; at + 4 <= reply.body.size(); at += 4) {
            ids.push_back(SM_ReadU32BE(reply.body.data() + at));
        }
        profiles.push_back(ids);
    }
    return profiles;
}

} // namespace tavello::vstick
