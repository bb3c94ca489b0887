/*
 * Sends the enquiry with its one-byte interval on opening, unless refusing.
 */
#include "module_script_dt.h"

namespace tavello::vstick {

void DtScript::onOpened(ModuleSessions &sessions, uint16_t ssnb) {
    if (!refuses()) {
        send(sessions, ssnb, tag::kDateTimeEnq, {intervalSeconds_});
    }
}

} // namespace tavello::vstick
