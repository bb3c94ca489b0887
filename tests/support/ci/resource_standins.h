// Recording stand-ins for the seven host resources, bound to the proxy's
// rows in place of the real handlers. Each records every message the proxy
// hands it, answers session requests (accepting by default) and runs the
// test's action for it on the task "rm".
#ifndef TAVELLO_TESTS_SUPPORT_CI_RESOURCE_STANDINS_H
#define TAVELLO_TESTS_SUPPORT_CI_RESOURCE_STANDINS_H

#include "cistack/itc.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::test {

struct HandledXmsg {
    uint32_t ressId; // the row whose handler was called
    xmsg msg;        // APDU pointer cleared
    std::vector<uint8_t> apdu;
};

// Binds the stand-ins to the seven rows; call before the proxy starts.
void installResourceStandIns();
// Status of the answer to APP_OPEN_SS_REQ; kNoAnswer leaves it unanswered.
inline constexpr int kNoAnswer = -1;
void setOpenAnswer(uint32_t ressId, int status);
// Runs after each message that the resource records, on the task "rm".
void setResourceAction(uint32_t ressId, std::function<void(const xmsg &)> action);

std::vector<HandledXmsg> handledMessages();
// Waits (real time) until a handled message satisfies the predicate.
bool waitForHandled(const std::function<bool(const HandledXmsg &)> &predicate,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5));
size_t countHandled(uint32_t ressId, uint8_t type);

// What a resource sends to the proxy.
void resourceAnswersOpen(uint16_t ssnb, uint8_t tcid, uint8_t status, uint32_t ressId);
void resourceClosesSession(uint16_t ssnb);

} // namespace tavello::test

#endif
