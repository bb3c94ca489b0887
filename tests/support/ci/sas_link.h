// The SAS resource and its task "sas" with a recording stand-in of the
// proxy (aid 5) behind them. Tests play the proxy and the module: they hand
// the resource what the proxy would and read back the APDUs it sends.
#ifndef TAVELLO_TESTS_SUPPORT_CI_SAS_LINK_H
#define TAVELLO_TESTS_SUPPORT_CI_SAS_LINK_H

#include "trace_capture.h"
#include "xmsg_recorder.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavello::test {

using Bytes = std::vector<uint8_t>;

// APDUs and messages as the module codes them.
Bytes sasConfirmation(const std::string &identifier, uint8_t status);
Bytes sasAsyncMessage(uint8_t number, const Bytes &message);
Bytes stickMessage(uint16_t tag, const Bytes &data);
Bytes joined(const std::vector<Bytes> &parts);

struct SentApdu {
    uint16_t ssnb;
    uint32_t tag;
    Bytes body;
};

// One message of the stick's private application that the host sent.
struct SentStickMessage {
    uint16_t ssnb;
    uint8_t number; // SAS message number
    uint16_t tag;
    Bytes data;
};

class SasLink {
public:
    // Runtime, event bus and SAS_Init; the stand-in of the proxy.
    SasLink();

    void sessionOpened(uint16_t ssnb);
    void sessionBroken(uint16_t ssnb);
    void apduFromModule(uint16_t ssnb, const Bytes &apdu);
    // Opens the session, waits for the connect request and confirms it
    // with status 0.
    void connect(uint16_t ssnb, const std::string &identifier = "MURLAVEN");

    // Messages of one type that the resource sent to the proxy.
    std::vector<xmsg> proxyMessages(uint8_t type) const;
    // Returns once the stick's application has handled everything the
    // module sent on the connected session before: an unknown message
    // follows it, and its trace line is awaited.
    void passStickBarrier(const TraceCapture &trace, uint16_t ssnb);

    std::vector<SentApdu> sentApdus() const;
    bool waitForApdus(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    std::vector<SentStickMessage> stickMessages() const;
    bool waitForStickMessages(size_t n,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // True when the resource sends nothing more within the time.
    bool quietFor(std::chrono::milliseconds time = std::chrono::milliseconds(200)) const;

private:
    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout) const;

    XmsgRecorder proxy_;
};

} // namespace tavello::test

#endif
