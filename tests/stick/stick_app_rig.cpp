/*
 * Runs the host's stick application against a virtual module and stick on a test clock. The
 * constructor writes a small stream file, builds the module around it and attaches the private
 * application and the UI recorder. Nothing runs until start() has brought up the host's tasks and
 * then the link, so changes to the module's behaviour belong between the two. After that, tests
 * advance the clock and look at what either side received.
 */
#include "stick_app_rig.h"

#include "data_folder.h"
#include "stick_app_standins.h"
#include "virtual_stick_fixture.h"
#include "wait_until.h"

#include "ciresource/resource_proxy.h"
#include "ciresource/sas_dongle.h"
#include "ciresource/sas_resource.h"
#include "cistack/cistack_main.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_app.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavello::test {

namespace {

// Lowest byte first: 474000 is 0x00073B90 and becomes 90 3B 07 00.
void appendLittleEndian32(std::vector<uint8_t> &out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

vstick::VirtualStickConfig stickConfig() {
    TsPacketiser packetiser;
    TsPackets packets;
    for (int i = 0; i < 8; ++i) {
        // PID 0x1FFF marks null packets: the stick needs something to play, but its content does
        // not matter here.
        packets.push_back(packetiser.Payload(0x1FFF, false, {0xFF}));
    }
    const std::string path = WriteTsFile("stick-app.ts", packets);
    vstick::VirtualStickConfig config = OneMultiplexConfig(path, kOnePacketPerMs);
    vstick::MultiplexConfig &mux = config.multiplexes[0];
    mux.plps.push_back({1, 1, path});
    mux.strength = 80;
    mux.quality = 70;
    config.info = kStickInfo;
    config.type = kStickType;
    config.customisation = kCustomisation;
    return config;
}

} // namespace

std::vector<uint8_t> tuningRecord(uint32_t frequencyKhz, int plp, uint8_t bandwidth) {
    std::vector<uint8_t> record;
    appendLittleEndian32(record, frequencyKhz);
    appendLittleEndian32(record, 0);
    // The PLP sits in the upper 16 bits, so 1 gives 00 00 01 00 and a negative plp gives 00 00 FF
    // FF.
    appendLittleEndian32(record, plp < 0 ? 0xFFFF0000u : static_cast<uint32_t>(plp) << 16);
    // Four single bytes complete the record at 16 bytes.
    record.insert(record.end(), {bandwidth, 3, 0, 0});
    return record;
}

StickAppRig::StickAppRig(os::TestClock &clock, std::vector<vstick::SessionStep> script)
    : config_(stickConfig()), rig_(clock, std::move(script), config_) {
    // Needs the finished module and device, so it cannot move ahead of rig_.
    sas_ = vstick::installPrivateApp(rig_.module(), config_, &rig_.device());
    ui_ = &UiTestController::install(
        {EVENT_STICK_READY, EVENT_STICK_CAM_INFO, EVENT_CHANNEL_FORCE_SCAN});
}

// The order matters: receivers and recorders are in place before the tasks start, the dongle
// registers only once the SAS task runs, and the link comes last so that the module meets a
// complete host.
void StickAppRig::start() {
    InstallDataFolder();
    StickApp_RegisterSasReceivers();
    recordTunerAnswers();
    ASSERT_EQ(0, TIMER_Init());
    ASSERT_EQ(0, Tuner_Init());
    ASSERT_EQ(0, CCAMsg_Init());
    ASSERT_EQ(0, StickInfo_Init());
    cistack_set_rm_task(appproxy_task);
    ASSERT_EQ(0, cistack_main());
    ASSERT_TRUE(WaitUntil("the SAS task running", [] { return SAS_IsTaskRunning() != 0; }));
    ASSERT_EQ(0, SAS_Dongle_Register());
    rig_.startLink(true);
}

bool StickAppRig::readyEvents(size_t n, uint64_t maxMs) {
    return rig_.advanceUntil([&] { return ui_->count(EVENT_STICK_READY) >= n; }, maxMs);
}

std::vector<uint16_t> StickAppRig::sessionsOf(uint16_t tag) const {
    std::vector<uint16_t> sessions;
    for (const vstick::ReceivedApdu &apdu : sas_->received(vstick::tag::kSasAsyncMessage)) {
        // The tag is stored high byte first in bytes 3 and 4; shorter bodies are skipped before
        // those bytes are read.
        if (apdu.body.size() >= 5 && (apdu.body[3] << 8 | apdu.body[4]) == tag) {
            sessions.push_back(apdu.ssnb);
        }
    }
    return sessions;
}

// Uses the sessions open at the time of the call, so it makes sense only after the connection.
bool StickAppRig::pushToHost(const std::vector<vstick::PrivateMessage> &messages) {
    return sas_->push(rig_.module().sessions(), messages);
}

} // namespace tavello::test
