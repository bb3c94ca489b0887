// The task "rm" with recording resource stand-ins behind it and a recording
// stand-in of the session task (aid 4) before it. Tests play the session
// layer.
#ifndef TAVELLO_TESTS_CIRESOURCE_PROXY_HARNESS_H
#define TAVELLO_TESTS_CIRESOURCE_PROXY_HARNESS_H

#include "resource_standins.h"
#include "xmsg_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavello::test {

class ProxyHarness : public ::testing::Test {
protected:
    void SetUp() override;

    void fromSession(xmsg msg);
    void requestOpen(uint16_t ssnb, uint32_t ressId, uint8_t tcid = 1);
    void sessionOpened(uint16_t ssnb, uint8_t tcid = 1);
    void sessionClosed(uint16_t ssnb);
    void connectionDeleted(uint8_t tcid);
    void apduFromModule(uint16_t ssnb, const std::vector<uint8_t> &apdu);

    RecordedXmsg nextToSession();
    // Opens a session to a host resource (accepted by its stand-in) and
    // waits until the resource knows it is open.
    void openSession(uint16_t ssnb, uint32_t ressId, uint8_t tcid = 1);

    std::unique_ptr<XmsgRecorder> session_;
};

} // namespace tavello::test

#endif
