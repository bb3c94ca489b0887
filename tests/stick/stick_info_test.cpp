// Stick information: the answer texts read into their records, the display
// serial, event 13, and the user interface's wait for the customisation
// data through the real SAS resource and stick application.
#include "sas_link.h"

#include "stick_info_parse.h"
#include "trace_capture.h"
#include "ui_test_controller.h"
#include "wait_until.h"

#include "ciresource/sas_dongle.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "stick/app/stick_app.h"
#include "stick/app/stick_info.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>

namespace {

using namespace tavello::test;
using tavello::stickinfo::parseCustomiseInfo;
using tavello::stickinfo::parseDongleInfo;

const uint8_t *textOf(const std::string &text) {
    return reinterpret_cast<const uint8_t *>(text.data());
}

// The record starts uninitialised, so the comparisons hold only if the parser writes every field,
// also those that the text does not reach.
dongle_info dongleInfoOf(const std::string &text) {
    dongle_info info;
    parseDongleInfo(textOf(text), static_cast<uint32_t>(text.size()), &info);
    return info;
}

customise_info_t customisationOf(const std::string &text) {
    customise_info_t record;
    parseCustomiseInfo(textOf(text), static_cast<uint32_t>(text.size()), &record);
    return record;
}

// The display serial is eleven bare characters with no terminator to rely on, so the fifth text is
// read with a bound; the other four are read as terminated strings.
std::vector<std::string> fields(const dongle_info &info) {
    return {info.m_acField[0], info.m_acField[1], info.m_acField[2], info.m_acField[3],
            std::string(info.m_acField[4], strnlen(info.m_acField[4], DONGLE_INFO_FIELD_SIZE))};
}

std::vector<std::string> fields(const customise_info_t &record) {
    std::vector<std::string> texts;
    for (const auto &field : record.m_acField) {
        texts.emplace_back(field);
    }
    return texts;
}

TEST(StickInfoParseTest, DeviceInformation) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    const std::string sixty(60, 'x');
    // The expected serials fit 2^32 plus the chip id, followed by a Luhn check digit. For
    // 0001E240, which is 123456, that is 4295090752 and the digit 9, giving 42950907529; FFFFFFFF
    // gives 8589934591 and the digit 3. Sixty characters are cut to 49.
    const Case cases[] = {
        {"K1##V1.2-105##M7##0001E240", {"K1", "V1.2-105", "M7", "0001E240", "42950907529"}},
        {"A##B##C##00000000", {"A", "B", "C", "00000000", "42949672960"}},
        {sixty + "##V##M##FFFFFFFF", {std::string(49, 'x'), "V", "M", "FFFFFFFF", "85899345913"}},
        // No separator: fields 0-2 stay empty, the chip id is read in place.
        {"0001E240", {"", "", "", "0001E240", "42950907529"}},
        // Fewer than eight characters left for the chip id.
        {"K1##V", {"K1", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, fields(dongleInfoOf(c.text))) << c.text;
    }
}

TEST(StickInfoParseTest, DisplaySerialNeedsElevenCharacters) {
    // Exactly the eleven characters fit, with no room for a terminator. A size of 10 or a null
    // buffer is refused with -1, and the good result has to be read back with an explicit length.
    char serial[11];
    EXPECT_EQ(-1, SAS_GetCDSNString(serial, 10, 0));
    EXPECT_EQ(-1, SAS_GetCDSNString(nullptr, 20, 0));
    ASSERT_EQ(0, SAS_GetCDSNString(serial, sizeof(serial), 0xFFFFFFFF));
    EXPECT_EQ("85899345913", std::string(serial, sizeof(serial)));
}

TEST(StickInfoParseTest, CustomisationData) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // The first field is padded with zeros to eleven digits and the third to ten, where 9999999999
    // is held at 4294967295. A third field that the text does not reach stays empty instead of
    // becoming zeros. The fifth and sixth fields come out the same whatever the text says, and the
    // tenth stays empty.
    const Case cases[] = {
        {"12345678901##BOUQ##123##CAV1##Brand##Model##SW1.0##BL2.0##SN0001##",
         {"12345678901", "BOUQ", "0000000123", "CAV1", "VELANOR", "USB TV-Stick", "SW1.0", "BL2.0",
          "SN0001", ""}},
        // No separator after the serial number: it takes the rest.
        {"7##B##9999999999##V##x##y##S##L##SERIAL 42",
         {"00000000007", "B", "4294967295", "V", "VELANOR", "USB TV-Stick", "S", "L", "SERIAL 42",
          ""}},
        // Only what the text holds; fields are cut to 19 characters.
        {"42", {"00000000042", "", "", "", "VELANOR", "USB TV-Stick", "", "", "", ""}},
        {"1##" + std::string(25, 'b'),
         {"00000000001", std::string(19, 'b'), "", "", "VELANOR", "USB TV-Stick", "", "", "", ""}},
        {"1##B##5",
         {"00000000001", "B", "0000000005", "", "VELANOR", "USB TV-Stick", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, fields(customisationOf(c.text))) << c.text;
    }
}

class StickInfoTest : public ::testing::Test {
protected:
    // The receivers and the SAS resource are registered before the link connects, so that the
    // connection finds them in place. Each test then starts with session 1 confirmed and one ready
    // event already counted.
    void SetUp() override {
        StickApp_RegisterSasReceivers();
        ASSERT_EQ(0, SAS_Dongle_Register());
        ASSERT_EQ(0, TIMER_Init());
        ASSERT_EQ(0, StickInfo_Init());
        ASSERT_TRUE(clock_->waitForSleepers(1)); // the timers count from now on
        link_.connect(1);
        ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_READY));
    }

    // Sends the text as the stick's message 50 on session 1. The message number goes up by one
    // with each answer and wraps from 255 to 0.
    void answerCustomisation(const std::string &text) {
        const Bytes data(text.begin(), text.end());
        link_.apduFromModule(1, sasAsyncMessage(number_++, stickMessage(50, data)));
    }

    // Counts afresh over what the link has sent since it was built, so callers compare with an
    // earlier count or expect a total for the whole test.
    size_t customisationRequests() const {
        size_t requests = 0;
        for (const SentStickMessage &message : link_.stickMessages()) {
            requests +=
                message.tag == SAS_TAG_CUSTOMISATION && message.data == Bytes{'G', 'C', 'S', 'T'};
        }
        return requests;
    }

    // Calls EnterTavelloTVService on a thread of its own, as the user
    // interface would, once its request is out.
    std::future<int> enterService(customise_info_t *out) {
        // The count is taken before the thread starts. Taken later, it could already include the
        // new request, and the wait below would never see it rise.
        const size_t before = customisationRequests();
        auto call = std::async(std::launch::async, [out] {
            return EnterTavelloTVService(reinterpret_cast<uint8_t *>(out), sizeof(*out));
        });
        // EXPECT is used because an ASSERT cannot return from a function that has a result. The
        // record behind the pointer must outlive the returned future, as the service thread writes
        // into it.
        EXPECT_TRUE(
            WaitUntil("a customisation request", [&] { return customisationRequests() > before; }));
        return call;
    }

    // Declared first, so the test clock is built before the link, the user interface and the
    // trace, and goes after them.
    tavello::os::ScopedTestClock clock_;
    SasLink link_;
    UiTestController &ui_ = UiTestController::install({EVENT_STICK_READY, EVENT_STICK_CAM_INFO});
    TraceCapture trace_;
    uint8_t number_ = 0;
};

TEST_F(StickInfoTest, DeviceInformationIsPublishedAsEvent13) {
    const std::string text = "K1##V1.2-105##M7##0001E240";
    ASSERT_EQ(0, SAS_Dongle_SaveDongleInfo(textOf(text), static_cast<uint32_t>(text.size())));
    ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_CAM_INFO));
    const Bytes payload = ui_.events(EVENT_STICK_CAM_INFO)[0].payload;
    ASSERT_EQ(sizeof(dongle_info), payload.size());
    dongle_info info;
    // The payload is the raw bytes of the record. Copying them into a real record avoids reading a
    // byte buffer through a pointer of another type.
    std::memcpy(&info, payload.data(), sizeof(info));
    EXPECT_EQ(fields(dongleInfoOf(text)), fields(info));
    EXPECT_EQ(-1, SAS_Dongle_SaveDongleInfo(textOf(text), 0));
}

TEST_F(StickInfoTest, TheServiceCallGetsTheAnswerToItsRequest) {
    customise_info_t out;
    std::future<int> call = enterService(&out);
    answerCustomisation("1##B##2##V##x##y##S##L##N");
    ASSERT_EQ(0, call.get());
    EXPECT_EQ(fields(customisationOf("1##B##2##V##x##y##S##L##N")), fields(out));
    // This call runs on the test's own thread, where nobody would answer or move the clock, so a
    // null record has to be refused without waiting.
    EXPECT_EQ(-1, EnterTavelloTVService(nullptr, 200));
}

// An answer that comes after the caller gave up wakes nobody, and the next
// caller waits for its own answer.
TEST_F(StickInfoTest, ALateAnswerNeverReleasesTheNextCaller) {
    customise_info_t first;
    // The fill pattern makes the clearing visible: a call that gives up must leave an empty
    // record, not the caller's old bytes.
    std::memset(&first, 0x55, sizeof(first));
    std::future<int> call = enterService(&first);
    // The test clock is moved 100 ms past the service's wait, in small steps, so the call gives up
    // without real time passing.
    clock_->advanceInSteps(CUSTOMISE_INFO_WAIT_MS + 100, 100);
    ASSERT_EQ(-1, call.get());
    EXPECT_EQ(fields(customise_info_t{}), fields(first));
    answerCustomisation("1##LATE");
    // The late answer must be through the stick's path before the second call begins. Otherwise it
    // could arrive during that call and be taken for its answer.
    link_.passStickBarrier(trace_, 1);

    customise_info_t second;
    call = enterService(&second);
    // These 100 ms are real time while the test clock stands still, so the second call cannot run
    // into its own time limit here. Returning early would mean that the late answer had released
    // it.
    EXPECT_EQ(std::future_status::timeout, call.wait_for(std::chrono::milliseconds(100)));
    answerCustomisation("2##OWN");
    ASSERT_EQ(0, call.get());
    EXPECT_STREQ("OWN", second.m_acField[1]);
}

TEST_F(StickInfoTest, TheTimerAsksEvery90Seconds) {
    StickInfo_StartTimer();
    // Stops one second short of the period, where no request may be out; the next two seconds
    // cross it and bring exactly one.
    clock_->advanceInSteps(STICK_INFO_REQUEST_PERIOD_MS - 1000, 1000);
    EXPECT_EQ(0u, customisationRequests());
    clock_->advanceInSteps(2000, 1000);
    EXPECT_TRUE(WaitUntil("the first periodic customisation request",
                          [&] { return customisationRequests() == 1; }));
    StickInfo_StopTimer();
    // A whole further period passes after the stop, so a timer still running would have sent a
    // second request.
    clock_->advanceInSteps(STICK_INFO_REQUEST_PERIOD_MS, 1000);
    EXPECT_TRUE(link_.quietFor());
    EXPECT_EQ(1u, customisationRequests());
}

} // namespace
