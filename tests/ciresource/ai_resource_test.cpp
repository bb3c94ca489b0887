// Application information: the module's application and its menu.
#include "resource_harness.h"
#include "trace_capture.h"
#include "wait_until.h"

#include "ai_resource.h"
#include "app_proxy.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using tavello::test::Bytes;
using tavello::test::TraceCapture;

// The APDUs expected from the resource: three tag bytes and a length of zero, with no body.
const Bytes kInfoEnq = {0x9F, 0x80, 0x20, 0x00};
const Bytes kEnterMenu = {0x9F, 0x80, 0x22, 0x00};

// menuLength is passed separately from the menu so that a test can claim more bytes than it sends.
// Numbers go high byte first, 0x1234 as 0x12 0x34. The body length is written as one byte, which
// holds as a length only up to 127; with "CAM" it is 6 + 3 = 9.
Bytes applicationInfo(uint8_t type, uint16_t manufacturer, uint16_t code, uint8_t menuLength,
                      const std::string &menu) {
    Bytes body = {type,
                  static_cast<uint8_t>(manufacturer >> 8),
                  static_cast<uint8_t>(manufacturer),
                  static_cast<uint8_t>(code >> 8),
                  static_cast<uint8_t>(code),
                  menuLength};
    body.insert(body.end(), menu.begin(), menu.end());
    Bytes apdu = {0x9F, 0x80, 0x21, static_cast<uint8_t>(body.size())};
    apdu.insert(apdu.end(), body.begin(), body.end());
    return apdu;
}

class AiResourceTest : public tavello::test::ResourceHarness {
protected:
    // Opening a session makes the resource ask for the information at once. The request is taken
    // from the queue here so that later calls of nextApdu and quiet do not meet it.
    void openAi(uint16_t ssnb) {
        open(ssnb, RESS_ID_APPLICATION_INFO);
        EXPECT_EQ(std::make_pair(ssnb, kInfoEnq), nextApdu());
    }

    // Waits until the resource has taken in what the module sent.
    ai_application_t informed(const std::string &menu) {
        ai_application_t info{};
        // The menu text is what tells new information from old, so each message within a test
        // needs a different menu.
        tavello::test::WaitUntil(
            "the application information with the menu \"" + menu + "\"",
            [&] { return ai_get_application(0, &info) == 0 && menu == info.menuString; },
            std::chrono::seconds(5));
        return info;
    }
};

TEST_F(AiResourceTest, NinthSessionIsRefused) {
    expectSessionLimit(RESS_ID_APPLICATION_INFO, AI_MAX_SESSIONS);
}

TEST_F(AiResourceTest, MenuIsEnteredOnlyOnceTheApplicationIsKnown) {
    openAi(1);
    // Before any information has arrived the call fails and nothing is sent to the module.
    EXPECT_EQ(-1, ai_enter_menu(0));
    EXPECT_TRUE(quiet());

    apduFromModule(1, applicationInfo(1, 0x1234, 0x5678, 3, "CAM"));
    const ai_application_t info = informed("CAM");
    EXPECT_EQ(1, info.applicationType);
    EXPECT_EQ(0x1234, info.applicationManufacturer);
    EXPECT_EQ(0x5678, info.manufacturerCode);
    EXPECT_EQ(0, ai_enter_menu(0));
    EXPECT_EQ(std::make_pair(uint16_t{1}, kEnterMenu), nextApdu());
    // With one application, a higher index gets the count minus one.
    EXPECT_EQ(0, ai_enter_menu(3));
    // The 0 returned for index 3 is the count 1 minus one, not a success, and no second APDU goes
    // out.
    EXPECT_TRUE(quiet());
}

TEST_F(AiResourceTest, LaterInformationOverwritesAndShortOrCutBodiesAreSafe) {
    openAi(1);
    apduFromModule(1, applicationInfo(1, 0x1111, 0x2222, 4, "Menu"));
    informed("Menu");

    // The menu string claims 40 bytes but the body holds 10 of them.
    apduFromModule(1, applicationInfo(2, 0x3333, 0x4444, 40, "0123456789"));
    // Only the inner menu length is false; the APDU length of 16 is true. The text must end after
    // the ten bytes that were really sent.
    const ai_application_t cut = informed("0123456789");
    EXPECT_EQ(2, cut.applicationType);
    EXPECT_EQ(0x3333, cut.applicationManufacturer);

    // Capturing starts before the APDU is sent, or the line could be traced before anyone listens.
    // Seeing it also proves that the message was handled before the stored data is compared.
    TraceCapture trace;
    // Four body bytes cannot hold the six fixed ones, so the whole message is dropped and the
    // earlier information stays.
    apduFromModule(1, {0x9F, 0x80, 0x21, 0x04, 0x01, 0x00, 0x01, 0x00});
    EXPECT_TRUE(trace.waitFor("application_info too short"));
    ai_application_t unchanged{};
    ASSERT_EQ(0, ai_get_application(0, &unchanged));
    EXPECT_STREQ("0123456789", unchanged.menuString);
}

} // namespace
