// The task "sas_upgrade" behind the real SAS resource and stick
// application: the stick's messages come in through the session, what the
// task sends to the stick is read back from it, and the events reach a
// recording controller.
#include "sas_link.h"

#include "trace_capture.h"
#include "ui_test_controller.h"
#include "upgrade_test_data.h"
#include "wait_until.h"

#include "ciresource/sas_dongle.h"
#include "runtime/event.h"
#include "runtime/sm_trace.h"
#include "stick/app/stick_app.h"
#include "stick/app/upgrade.h"
#include "test_clock.h"
#include "upgrade_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace tavello::test;

constexpr uint16_t kSession = 1;
constexpr uint32_t kUnknownCommand = 99;
constexpr uint16_t kMarkerTag = 0x7778;
const Bytes kMarker = {0x4D};
constexpr uint32_t kMarkerEvent = EVENT_CURRENT_TIME;

// Hardware 2, variant 3, manufacturer 0xA5 (165), sub-variant 7.
const std::string kStickType = "00410002000300a5010007";
const std::string kStickInfo = "K1##V1.2-105##M7##0001E240"; // sequence number 105
const std::string kNewerImage = "165#2#3#0#106";
const Bytes kNewVersionRequest = {0, 18, 0, 0, 0, 0};
const Bytes kLoaderStart = {2, 1, 11, 3};

Bytes text(const std::string &value) {
    return Bytes(value.begin(), value.end());
}

Bytes trigger(uint8_t byte) {
    return {0, 20, 0, 0, 0, 1, byte};
}

Bytes slice(const Bytes &bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + static_cast<long>(from),
                 bytes.begin() + static_cast<long>(from + count));
}

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        sm_trace_set_level(TRACE_MOD_UPGRADE, 10);
        StickApp_RegisterSasReceivers();
        ASSERT_EQ(0, SAS_Dongle_Register());
        ASSERT_EQ(0, SASUPGRADE_Init());
        link_.connect(kSession);
        ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_READY));
    }

    void fromStick(uint16_t tag, const Bytes &data) {
        link_.apduFromModule(kSession, sasAsyncMessage(number_++, stickMessage(tag, data)));
    }

    void command(uint32_t command, const Bytes &data = {}) {
        ASSERT_EQ(1, SAS_UPGRADE_SendMsg(command, data.empty() ? nullptr : data.data(),
                                         static_cast<uint32_t>(data.size())));
    }

    void command(uint32_t command, const std::string &value) {
        this->command(command, text(value));
    }

    // Returns once the task has handled everything the stick and the test
    // sent before, and what it sent has arrived: an unknown message takes
    // the stick's path first, then an unknown command the task's; then a
    // marker message follows the task's messages to the stick and a marker
    // event its events.
    void settle() {
        link_.passStickBarrier(trace_, kSession);
        const char *line = "SasUpgrade_Task recv msg command is 99.";
        const size_t before = trace_.count(line);
        command(kUnknownCommand);
        ASSERT_TRUE(WaitUntil("the upgrade task's trace of command 99",
                              [&] { return trace_.count(line) > before; }));
        ASSERT_EQ(0, SAS_Dongle_SendMsg(kMarkerTag, kMarker.data(), 1));
        const size_t events = ui_.count(kMarkerEvent);
        EVENT_SendEvent(kMarkerEvent, nullptr, 0);
        ++markers_;
        ASSERT_TRUE(
            WaitUntil("the marker event sent on", [&] { return sentMarkers() == markers_; }));
        ASSERT_TRUE(ui_.waitForEvents(kMarkerEvent, events + 1));
    }

    size_t sentMarkers() const {
        const auto all = link_.stickMessages();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [](const auto &m) { return m.tag == kMarkerTag; }));
    }

    // What the task sent to the stick since the last call.
    std::vector<SentStickMessage> newlySent() {
        settle();
        const std::vector<SentStickMessage> all = link_.stickMessages();
        std::vector<SentStickMessage> fresh;
        std::copy_if(all.begin() + static_cast<long>(seen_), all.end(), std::back_inserter(fresh),
                     [](const SentStickMessage &m) { return m.tag != kMarkerTag; });
        seen_ = all.size();
        return fresh;
    }

    // The payloads of the event since the last call.
    std::vector<Bytes> newEvents(uint32_t id) {
        settle();
        std::vector<Bytes> fresh;
        const std::vector<SeenEvent> all = ui_.events(id);
        for (size_t i = eventsSeen_[id]; i < all.size(); ++i) {
            fresh.push_back(all[i].payload);
        }
        eventsSeen_[id] = all.size();
        return fresh;
    }

    // Stick ready, its type and its device information: state 2.
    void identify(const std::string &type = kStickType) {
        command(SAS_UPGRADE_CMD_SAS_READY);
        fromStick(SAS_TAG_STICK_TYPE_RSP, text(type));
        fromStick(SAS_TAG_DEVICE_INFO_RSP, text(kStickInfo));
        settle();
        ASSERT_EQ(SAS_UPGRADE_STATE_IDENTITY_COMPLETE, SAS_UPGRADE_GetState());
    }

    // The stick asks for a new version; with no image yet the user interface
    // is told so: state 3.
    void evaluate() {
        fromStick(SAS_TAG_UPGRADE_STICK, kNewVersionRequest);
        settle();
        ASSERT_EQ(SAS_UPGRADE_STATE_EVALUATED, SAS_UPGRADE_GetState());
    }

    // The whole ordinary run up to message 19: state 5.
    void downloadImage(const std::string &path) {
        identify();
        evaluate();
        command(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);
        command(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, path);
        settle();
        ASSERT_EQ(SAS_UPGRADE_STATE_STICK_NOTIFIED, SAS_UPGRADE_GetState());
        forgetEarlierOutput();
    }

    // The stick's answer to message 19 and its return as the loader.
    void triggerLoader() {
        fromStick(SAS_TAG_UPGRADE_STICK, trigger(2));
        settle();
        command(SAS_UPGRADE_CMD_RESET);
        identify();
        fromStick(SAS_TAG_UPGRADE_STICK, kLoaderStart);
        settle();
    }

    // After the trigger the stick comes back as its loader, which announces
    // itself; the user interface gives the parameters again after event 18
    // and the task starts serving: state 6.
    void serveLoader(const std::string &path) {
        downloadImage(path);
        triggerLoader();
        ASSERT_EQ(SAS_UPGRADE_STATE_EVALUATED, SAS_UPGRADE_GetState());
        command(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);
        settle();
        ASSERT_EQ(SAS_UPGRADE_STATE_SERVING_LOADER, SAS_UPGRADE_GetState());
        forgetEarlierOutput();
    }

    void forgetEarlierOutput() {
        newlySent();
        for (uint32_t id = EVENT_STICK_UPDATE_AVAILABLE; id <= EVENT_STICK_TRIGGER_STATUS; ++id) {
            eventsSeen_[id] = ui_.count(id);
        }
    }

    // Asks for a block and returns what came back to the stick.
    std::vector<SentStickMessage> requestBlock(const Bytes &request) {
        fromStick(SAS_TAG_UPGRADE_STICK, request);
        return newlySent();
    }

    tavello::os::ScopedTestClock clock_;
    SasLink link_;
    UiTestController &ui_ = UiTestController::install(
        {EVENT_STICK_READY, kMarkerEvent, EVENT_STICK_UPDATE_AVAILABLE, EVENT_STICK_RUN_LOADER,
         EVENT_STICK_STORED, EVENT_STICK_UPGRADE_STATUS, EVENT_NO_UPGRADE_SW,
         EVENT_STICK_TRIGGER_STATUS});
    TraceCapture trace_;
    uint8_t number_ = 0;
    size_t seen_ = 0;
    size_t markers_ = 0;
    std::map<uint32_t, size_t> eventsSeen_;
};

TEST(UpgradeComparison, ImageMustFitAndBeAheadByOneToNinetyNine) {
    struct Case {
        uint16_t stick;
        uint16_t image;
        uint16_t imageManufacturer;
        int newer;
    };
    const Case cases[] = {
        {105, 106, 165, 1},  {105, 105, 165, 0},  {105, 205, 165, 0}, {105, 204, 165, 1},
        {65530, 3, 165, 1},  {3, 65530, 165, 0},  {0, 5, 165, 0},     {5, 0, 165, 0},
        {0xFFFF, 3, 165, 0}, {3, 0xFFFF, 165, 0}, {105, 106, 166, 0},
    };
    for (const Case &c : cases) {
        const SAS_UPGRADE_Identity_t stick = {165, 2, 3, 7, c.stick};
        const SAS_UPGRADE_Identity_t image = {c.imageManufacturer, 2, 3, 0, c.image};
        EXPECT_EQ(c.newer, SAS_UPGRADE_IsNewer(&stick, &image))
            << "stick " << c.stick << ", image " << c.image << ", manufacturer "
            << c.imageManufacturer;
    }
    const SAS_UPGRADE_Identity_t stick = {165, 2, 3, 7, 105};
    const SAS_UPGRADE_Identity_t otherHardware = {165, 4, 3, 7, 106};
    const SAS_UPGRADE_Identity_t otherVariant = {165, 2, 5, 7, 106};
    EXPECT_EQ(0, SAS_UPGRADE_IsNewer(&stick, &otherHardware));
    EXPECT_EQ(0, SAS_UPGRADE_IsNewer(&stick, &otherVariant));
}

TEST(UpgradeIntake, StickMessagesBecomeTheirCommands) {
    using tavello::upgrade::upgradeCommandOf;
    struct Case {
        uint16_t tag;
        Bytes data;
        std::optional<uint32_t> command;
    };
    const std::optional<uint32_t> none;
    const Case cases[] = {
        {SAS_TAG_DEVICE_INFO_RSP, text(kStickInfo), SAS_UPGRADE_CMD_SAVE_CAM_INFO},
        {SAS_TAG_STICK_TYPE_RSP, text(kStickType), SAS_UPGRADE_CMD_SAVE_CAM_TYPE},
        {SAS_TAG_UPGRADE_NOTICE, {1}, SAS_UPGRADE_CMD_GET_CAM_NEW_SW},
        {SAS_TAG_UPGRADE_STICK, {2, 3}, SAS_UPGRADE_CMD_REQ_NEW_SW_DATA},
        {SAS_TAG_UPGRADE_STICK, {0, 0, 2, 3}, SAS_UPGRADE_CMD_REQ_NEW_SW_DATA},
        {SAS_TAG_UPGRADE_STICK, kNewVersionRequest, SAS_UPGRADE_CMD_REQ_CAM_NEW_VER},
        {SAS_TAG_UPGRADE_STICK, trigger(2), SAS_UPGRADE_CMD_TRIGGER},
        {SAS_TAG_UPGRADE_STICK, {0, 22}, SAS_UPGRADE_CMD_CORRUPTED},
        {SAS_TAG_UPGRADE_STICK, {0, 19}, none},
        {SAS_TAG_UPGRADE_STICK, {0}, none},
        {SAS_TAG_CUSTOMISATION_RSP, {1}, none},
        {SAS_TAG_DEVICE_INFO_RSP, {}, none},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.command, upgradeCommandOf(c.tag, c.data.empty() ? nullptr : c.data.data(),
                                              static_cast<uint32_t>(c.data.size())))
            << "tag " << c.tag << ", " << c.data.size() << " bytes";
    }
}

TEST(UpgradeTask, StartsOnceAndTakesNothingBefore) {
    EXPECT_EQ(-1, SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_RE_TRIGGER, nullptr, 0));
    EXPECT_EQ(0, SASUPGRADE_Init());
    EXPECT_EQ(1, SASUPGRADE_Init());
    EXPECT_EQ(1, SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_RE_TRIGGER, nullptr, 0));
}

TEST_F(UpgradeTest, IdentityThenVerdictThenMessage19ByteForByte) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 100);
    command(SAS_UPGRADE_CMD_SAS_READY);
    fromStick(SAS_TAG_STICK_TYPE_RSP, text(kStickType));
    fromStick(SAS_TAG_DEVICE_INFO_RSP, text(kStickInfo));
    const auto asked = newlySent();
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(SAS_TAG_STICK_TYPE, asked[0].tag);
    EXPECT_EQ(text("GTYP"), asked[0].data);
    EXPECT_EQ(SAS_TAG_DEVICE_INFO, asked[1].tag);
    EXPECT_EQ(text("GCIN"), asked[1].data);

    evaluate();
    EXPECT_EQ(std::vector<Bytes>{{1}}, newEvents(EVENT_STICK_STORED));
    EXPECT_EQ(1u, newEvents(EVENT_NO_UPGRADE_SW).size());

    command(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);
    EXPECT_EQ(std::vector<Bytes>{{1}}, newEvents(EVENT_STICK_UPDATE_AVAILABLE));
    command(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, image.path);
    const auto sent = newlySent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(SAS_TAG_UPGRADE, sent[0].tag);
    const Bytes expected = joined({{0, 19, 0, 0, 0, 28},
                                   text("0041"
                                        "00"
                                        "0002"
                                        "0003"
                                        "00a5"
                                        "01"
                                        "0007"),
                                   {0, 0, 0, 106}});
    EXPECT_EQ(expected, sent[0].data);
    EXPECT_EQ(SAS_UPGRADE_STATE_STICK_NOTIFIED, SAS_UPGRADE_GetState());

    // A new-version request while the stick is told repeats message 19.
    fromStick(SAS_TAG_UPGRADE_STICK, kNewVersionRequest);
    const auto repeated = newlySent();
    ASSERT_EQ(1u, repeated.size());
    EXPECT_EQ(expected, repeated[0].data);
}

TEST_F(UpgradeTest, ParametersWithoutHardwareVersionGetNoVerdict) {
    identify();
    evaluate();
    for (const std::string parameters : {"165#0#3#0#106", "165#65535#3#0#106", "165"}) {
        command(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, parameters);
        EXPECT_TRUE(newEvents(EVENT_STICK_UPDATE_AVAILABLE).empty()) << parameters;
        EXPECT_EQ(SAS_UPGRADE_STATE_EVALUATED, SAS_UPGRADE_GetState());
    }
    // An image that is not newer: verdict 0, and back to state 1.
    command(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, "165#2#3#0#105");
    EXPECT_EQ(std::vector<Bytes>{{0}}, newEvents(EVENT_STICK_UPDATE_AVAILABLE));
    EXPECT_EQ(SAS_UPGRADE_STATE_STICK_READY, SAS_UPGRADE_GetState());
}

// The stick type answer decides whether a downloaded image still counts: a
// re-trigger sends message 19 only while it does. (A trigger byte of 1
// leaves the task in state 1 with the image parameters kept.)
TEST_F(UpgradeTest, AChangedIdentityForgetsTheDownloadedImage) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 100);
    downloadImage(image.path);
    struct Case {
        std::string type;
        bool imageCounts;
    };
    const Case cases[] = {
        {kStickType, true},
        {"00420009000900090100", true},    // another type: nothing changes
        {"0041", true},                    // too short to read: nothing changes
        {"00410002000300a5010008", false}, // another sub-variant
        {kStickType, false},               // the mark stays cleared
    };
    for (const Case &c : cases) {
        fromStick(SAS_TAG_UPGRADE_STICK, trigger(1));
        fromStick(SAS_TAG_STICK_TYPE_RSP, text(c.type));
        const auto asked = newlySent();
        ASSERT_EQ(1u, asked.size()) << c.type; // "GCIN" follows every type answer
        EXPECT_EQ(text("GCIN"), asked[0].data);
        command(SAS_UPGRADE_CMD_RE_TRIGGER);
        EXPECT_EQ(c.imageCounts ? 1u : 0u, newlySent().size()) << c.type;
        EXPECT_EQ(c.imageCounts ? SAS_UPGRADE_STATE_STICK_NOTIFIED : SAS_UPGRADE_STATE_STICK_READY,
                  SAS_UPGRADE_GetState());
    }
}

TEST_F(UpgradeTest, OnlyTriggerByteTwoStartsTheLoader) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 100);
    downloadImage(image.path);
    newlySent();
    fromStick(SAS_TAG_UPGRADE_STICK, {0, 20, 0, 0, 0, 1}); // no trigger byte: refused
    EXPECT_TRUE(newEvents(EVENT_STICK_TRIGGER_STATUS).empty());
    EXPECT_EQ(SAS_UPGRADE_STATE_STICK_NOTIFIED, SAS_UPGRADE_GetState());

    fromStick(SAS_TAG_UPGRADE_STICK, trigger(1));
    EXPECT_EQ(std::vector<Bytes>{{0}}, newEvents(EVENT_STICK_TRIGGER_STATUS));
    EXPECT_TRUE(newlySent().empty());
    EXPECT_EQ(SAS_UPGRADE_STATE_STICK_READY, SAS_UPGRADE_GetState());

    command(SAS_UPGRADE_CMD_RE_TRIGGER);
    ASSERT_EQ(1u, newlySent().size()); // message 19 again
    fromStick(SAS_TAG_UPGRADE_STICK, trigger(2));
    EXPECT_EQ(std::vector<Bytes>{{1}}, newEvents(EVENT_STICK_TRIGGER_STATUS));
    const auto answer = newlySent();
    ASSERT_EQ(1u, answer.size());
    EXPECT_EQ((Bytes{0, 21, 0, 0, 0, 1, 2}), answer[0].data);
    EXPECT_EQ(SAS_UPGRADE_STATE_STICK_READY, SAS_UPGRADE_GetState());
}

TEST_F(UpgradeTest, ALoaderStartWithoutItsCheckByteIsRefused) {
    identify();
    fromStick(SAS_TAG_UPGRADE_STICK, {2, 1, 0, 3});
    fromStick(SAS_TAG_UPGRADE_STICK, {0, 0, 2, 1, 11}); // wrapped, one byte short
    settle();
    EXPECT_TRUE(ui_.events(EVENT_STICK_RUN_LOADER).empty());
    EXPECT_EQ(SAS_UPGRADE_STATE_IDENTITY_COMPLETE, SAS_UPGRADE_GetState());
    EXPECT_EQ(2u, trace_.count("ProcessReqNewSwDataCmd()- refused loader message"));

    fromStick(SAS_TAG_UPGRADE_STICK, {0, 0, 2, 1, 11, 3});
    EXPECT_EQ(std::vector<Bytes>{{1}}, newEvents(EVENT_STICK_RUN_LOADER));
    EXPECT_EQ(1u, newEvents(EVENT_NO_UPGRADE_SW).size()); // no parameters yet
}

TEST_F(UpgradeTest, TheLoaderIsAnsweredAndServedBlockByBlock) {
    setenv("TZ", "UTC0", 1);
    tzset();
    clock_->advance((13 * 3600 + 45 * 60 + 30) * 1000ULL); // 2026-01-01 13:45:30
    const UpgradeImage image = WriteUpgradeImage("image.bin", 3 * 4096 + 100);
    downloadImage(image.path);
    triggerLoader();
    EXPECT_EQ(1u, newEvents(EVENT_NO_UPGRADE_SW).size()); // the reset cleared the parameters
    command(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);
    EXPECT_TRUE(newEvents(EVENT_STICK_UPDATE_AVAILABLE).empty());
    EXPECT_TRUE(trace_.contains("stick is in loader, no need to notify UI to download sw."));
    const auto started = newlySent();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(kLoaderStart, started.back().data);

    fromStick(SAS_TAG_UPGRADE_STICK, {2, 3});
    const auto time = newlySent();
    ASSERT_EQ(1u, time.size());
    // Modified Julian Date 61041 (0xEE71), then 13:45:30 in BCD.
    EXPECT_EQ((Bytes{2, 3, 0xEE, 0x71, 0x13, 0x45, 0x30, 3}), time[0].data);

    const auto block = requestBlock(LoaderBlockRequest(4096, 8192));
    ASSERT_EQ(1u, block.size());
    EXPECT_EQ(SAS_TAG_UPGRADE, block[0].tag);
    EXPECT_EQ(slice(image.bytes, 8192, 4096), block[0].data);
    // The wrapped form, and a last block that asks exactly for the rest.
    const Bytes rest = joined({{0, 0}, LoaderBlockRequest(100, 3 * 4096)});
    const auto last = requestBlock(rest);
    ASSERT_EQ(1u, last.size());
    EXPECT_EQ(slice(image.bytes, 3 * 4096, 100), last[0].data);

    fromStick(SAS_TAG_UPGRADE_STICK, {2, 11, 0, 0, 0x12, 0x34});
    EXPECT_EQ((std::vector<Bytes>{{0, 0, 0, 0x12, 0x34}}), newEvents(EVENT_STICK_UPGRADE_STATUS));
    fromStick(SAS_TAG_UPGRADE_STICK, {2, 12});
    EXPECT_EQ(std::vector<Bytes>{{1}}, newEvents(EVENT_STICK_UPGRADE_STATUS));
    EXPECT_EQ(SAS_UPGRADE_STATE_SERVING_LOADER, SAS_UPGRADE_GetState());
}

// A block that cannot be read whole is not sent: the user interface hears
// of it, and the same request is served once a usable image is reported.
TEST_F(UpgradeTest, ABlockPastTheEndIsNotSent) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 8192);
    const UpgradeImage longer = WriteUpgradeImage("longer.bin", 16384, 9);
    serveLoader(image.path);
    EXPECT_TRUE(requestBlock(LoaderBlockRequest(4096, 6144)).empty());
    EXPECT_EQ(1u, newEvents(EVENT_NO_UPGRADE_SW).size());
    EXPECT_TRUE(trace_.contains("SendUpgradeData()- fread failed at 6144"));
    EXPECT_EQ(SAS_UPGRADE_STATE_SERVING_LOADER, SAS_UPGRADE_GetState());

    command(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, longer.path);
    const auto served = newlySent();
    ASSERT_EQ(1u, served.size());
    EXPECT_EQ(slice(longer.bytes, 6144, 4096), served[0].data);
}

TEST_F(UpgradeTest, MalformedBlockRequestsAreRefused) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 70000);
    serveLoader(image.path);
    const Bytes refused[] = {
        slice(LoaderBlockRequest(16, 0), 0, 7),                   // too short
        slice(joined({{0, 0}, LoaderBlockRequest(16, 0)}), 0, 9), // too short, wrapped
        LoaderBlockRequest(0, 0),                                 // no bytes
        LoaderBlockRequest(65519, 0),                             // too long for one message
        {2, 11, 0, 0, 1},                                         // failure report without its code
        {3, 2, 16, 0, 0, 0, 0, 0},                                // no loader message
    };
    for (const Bytes &request : refused) {
        EXPECT_TRUE(requestBlock(request).empty()) << request.size() << " bytes";
    }
    EXPECT_TRUE(newEvents(EVENT_NO_UPGRADE_SW).empty());
    EXPECT_TRUE(newEvents(EVENT_STICK_UPGRADE_STATUS).empty());
    const auto largest = requestBlock(LoaderBlockRequest(65518, 100));
    ASSERT_EQ(1u, largest.size());
    EXPECT_EQ(slice(image.bytes, 100, 65518), largest[0].data);
}

// The image is only read: a download that cannot be opened for writing
// (here the running test program itself) serves as well.
TEST_F(UpgradeTest, AReadOnlyImageIsServed) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (FILE *writable = std::fopen(self.c_str(), "rb+")) {
        std::fclose(writable);
        GTEST_SKIP() << "the running program can be opened for writing here";
    }
    serveLoader(self);
    const auto block = requestBlock(LoaderBlockRequest(4096, 0));
    ASSERT_EQ(1u, block.size());
    EXPECT_EQ((Bytes{0x7F, 'E', 'L', 'F'}), slice(block[0].data, 0, 4));
}

TEST_F(UpgradeTest, APathLongerThan1023BytesIsRefused) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 8192);
    serveLoader(image.path);
    command(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, "/" + std::string(1023, 'x'));
    settle();
    EXPECT_TRUE(trace_.contains("image path of 1024 bytes is too long"));
    // The image kept its path: the next request is served from it.
    const auto block = requestBlock(LoaderBlockRequest(16, 32));
    ASSERT_EQ(1u, block.size());
    EXPECT_EQ(slice(image.bytes, 32, 16), block[0].data);

    // 1,023 bytes are taken (no such file: the user interface hears of it).
    command(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, "/" + std::string(1022, 'x'));
    EXPECT_TRUE(requestBlock(LoaderBlockRequest(16, 0)).empty());
    EXPECT_EQ(1u, newEvents(EVENT_NO_UPGRADE_SW).size());
    EXPECT_TRUE(trace_.contains("SendUpgradeData()- open file failed(errno: 0x"));
}

} // namespace
