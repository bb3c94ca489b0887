// The module's session layer in the virtual stick: its script of sessions,
// its answers to the host, its records, and its SPDU coder checked against
// the host's.
#include "ci_session_module.h"
#include "module_pdu_coding.h"

#include "session.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using tavello::vstick::CiModuleOutlet;
using tavello::vstick::CiSessionModule;
using tavello::vstick::ModuleSessions;
using tavello::vstick::ResourceScript;
using tavello::vstick::SessionStep;
using tavello::vstick::SpduRecord;
using Bytes = std::vector<uint8_t>;
namespace spdu = tavello::vstick::spdu;

// Resource ids as the SPDUs below carry them, four bytes with the high byte first: kRm goes over
// the wire as 00 01 00 41.
constexpr uint32_t kRm = 0x00010041;
constexpr uint32_t kAi = 0x00020041;
constexpr uint32_t kCas = 0x00030041;

class RecordingOutlet : public CiModuleOutlet {
public:
    void queueToHost(Bytes bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(std::move(bytes));
    }
    // Hands over what was queued and leaves the queue empty, so each check sees just the SPDUs
    // since the previous call. The lock is needed because a delayed step queues from another
    // thread than the test's.
    std::vector<Bytes> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(queued_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Bytes> queued_;
};

struct ScriptLog : ResourceScript {
    std::vector<std::string> events;
    void opened(ModuleSessions &, uint16_t ssnb) override {
        events.push_back("opened " + std::to_string(ssnb));
    }
    // The echo re-enters the module from its own callback, so a module that held a non-recursive
    // lock across the call would hang here.
    void apdu(ModuleSessions &sessions, uint16_t ssnb, const Bytes &apdu) override {
        events.push_back("apdu " + std::to_string(apdu.size()));
        sessions.sendApdu(ssnb, apdu); // echo, from inside the callback
    }
    void closed(uint16_t ssnb) override { events.push_back("closed " + std::to_string(ssnb)); }
};

class CiSessionModuleTest : public ::testing::Test {
protected:
    void host(const Bytes &bytes) { module_->hostTransfer(bytes.data(), bytes.size()); }
    std::vector<Bytes> sent() { return outlet_.take(); }
    // Plugging in starts the script: a first step without delay has queued its open request by the
    // time this returns, so tests read it at once.
    void start(std::vector<SessionStep> script) {
        module_ = std::make_unique<CiSessionModule>(std::move(script));
        module_->plugged(outlet_);
    }

    // Declaration order matters: members are destroyed in reverse, so the module goes first, while
    // the outlet it was given and the test clock still exist.
    tavello::os::ScopedTestClock clock_;
    RecordingOutlet outlet_;
    std::unique_ptr<CiSessionModule> module_;
};

TEST_F(CiSessionModuleTest, OpensOneResourceAtATimeSkippingOmittedOnes) {
    start({{kRm}, {kAi, true}, {kCas}});
    EXPECT_EQ(std::vector<Bytes>{spdu::openSessionRequest(kRm)}, sent());
    // An open session response: tag 0x92, length 7, status 0, the four-byte resource id, then
    // session number 1. This answer moves the script on, past the omitted kAi to kCas.
    host({0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01});
    EXPECT_EQ(std::vector<Bytes>{spdu::openSessionRequest(kCas)}, sent());
    // Status 0xF1 refuses kCas, so it gets no entry among the open sessions and the script, now at
    // its end, sends nothing more.
    host({0x92, 0x07, 0xF1, 0x00, 0x03, 0x00, 0x41, 0x00, 0x00});
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ((std::map<uint16_t, uint32_t>{{1, kRm}}), module_->openSessions());
}

TEST_F(CiSessionModuleTest, DelayedStepWaitsOnThePlatformClock) {
    start({{kRm, false, 1000}});
    EXPECT_TRUE(sent().empty());
    // The step must already be sleeping before the clock moves; otherwise its 1000 ms could be
    // counted from a later start and the two advances would not reach the deadline.
    ASSERT_TRUE(clock_->waitForSleepers(1));
    clock_->advance(999);
    EXPECT_TRUE(sent().empty());
    clock_->advance(1);
    // The request is made on another thread once the clock reaches 1000, so the test waits for its
    // record before looking at the outlet.
    ASSERT_TRUE(module_->waitUntil([&] { return module_->records().size() == 1; }));
    EXPECT_EQ(std::vector<Bytes>{spdu::openSessionRequest(kRm)}, sent());
}

// The fourth field of the step asks for the close and reopen. Session 1 is closed again as soon as
// the host grants it, and the next resource waits until the reopened session 2 is granted. The
// script hears neither the opening nor the closing of session 1.
TEST_F(CiSessionModuleTest, StepClosesAndReopensBeforeTheScriptGetsIt) {
    auto log = std::make_shared<ScriptLog>();
    start({{kRm, false, 0, true}, {kAi}});
    module_->setResourceScript(kRm, log);
    sent();
    host({0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01});
    EXPECT_EQ(std::vector<Bytes>{spdu::closeSessionRequest(1)}, sent());
    host({0x96, 0x03, 0x00, 0x00, 0x01});
    EXPECT_EQ(std::vector<Bytes>{spdu::openSessionRequest(kRm)}, sent());
    host({0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x02});
    EXPECT_EQ(std::vector<Bytes>{spdu::openSessionRequest(kAi)}, sent());
    EXPECT_EQ(std::vector<std::string>{"opened 2"}, log->events);
}

TEST_F(CiSessionModuleTest, AnswersHostCloseAndCreateAsScripted) {
    start({{kRm}, {kAi}, {kCas}});
    host({0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01});
    host({0x92, 0x07, 0x00, 0x00, 0x02, 0x00, 0x41, 0x00, 0x02});
    host({0x92, 0x07, 0x00, 0x00, 0x03, 0x00, 0x41, 0x00, 0x03});
    // Sessions 1 to 3 belong to kRm, kAi and kCas. kRm keeps the default answer, status 0, which
    // ends its session; kAi refuses with 0xF0 and kCas stays silent, so both remain open.
    module_->setCloseAnswer(kAi, 0xF0);
    module_->setCloseAnswer(kCas, CiSessionModule::kNoAnswer);
    module_->setCreateSessionStatus(0xF3);
    // Drops the three open requests, leaving just the answers for the comparison.
    sent();

    host({0x95, 0x02, 0x00, 0x01});
    host({0x95, 0x02, 0x00, 0x02});
    host({0x95, 0x02, 0x00, 0x03});
    // The host asks for a session on 0x00200041 under number 0x21. The answer repeats both after
    // status 0xF3, and no session 0x21 is opened.
    host({0x93, 0x06, 0x00, 0x20, 0x00, 0x41, 0x00, 0x21});
    const std::vector<Bytes> expected = {{0x96, 0x03, 0x00, 0x00, 0x01},
                                         {0x96, 0x03, 0xF0, 0x00, 0x02},
                                         {0x94, 0x07, 0xF3, 0x00, 0x20, 0x00, 0x41, 0x00, 0x21}};
    EXPECT_EQ(expected, sent());
    EXPECT_EQ((std::map<uint16_t, uint32_t>{{2, kAi}, {3, kCas}}), module_->openSessions());
}

TEST_F(CiSessionModuleTest, ScriptsSeeTheirSessionsAndUnplugEndsThem) {
    auto log = std::make_shared<ScriptLog>();
    start({{kRm}});
    module_->setResourceScript(kRm, log);
    host({0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01});
    sent();
    host({0x90, 0x02, 0x00, 0x01, 0x9F, 0x80, 0x10, 0x00});
    EXPECT_EQ(std::vector<Bytes>{spdu::sessionNumber(1, {0x9F, 0x80, 0x10, 0x00})}, sent());
    // Session 5 was never opened: the APDU reaches no script and gets no echo, yet it is recorded,
    // as is the empty transfer after it.
    host({0x90, 0x02, 0x00, 0x05, 0x9F, 0x80, 0x10, 0x00});
    host({});

    module_->unplugged();
    EXPECT_TRUE(module_->openSessions().empty());
    // The module outlives the unplug, but sending on a session that has ended must report failure.
    EXPECT_FALSE(module_->sessions().sendApdu(1, {0x9F, 0x80, 0x10, 0x00}));
    EXPECT_EQ((std::vector<std::string>{"opened 1", "apdu 4", "closed 1"}), log->events);

    module_->plugged(outlet_);
    EXPECT_EQ(std::vector<Bytes>{spdu::openSessionRequest(kRm)}, sent());

    const auto records = module_->records();
    // Records run on across the unplug: 0 and 1 are the open request and its response, 2 and 3 the
    // APDU and its echo, 4 the one for session 5, 5 the empty transfer, 6 the open request after
    // replugging.
    ASSERT_EQ(7u, records.size());
    EXPECT_EQ(SpduRecord::Direction::ToHost, records[0].direction);
    EXPECT_EQ(SpduRecord::Direction::FromHost, records[1].direction);
    EXPECT_TRUE(records[5].bytes.empty()) << "the empty transfer is recorded";
    EXPECT_EQ(clock_->nowMs(), records[6].timeMs);
}

// The two coders meet on the wire, so each must read what the other writes.
TEST(ModuleSpduTest, ModuleAndHostCodersAgree) {
    xpdu_t fields{};
    const Bytes moduleSpdus[] = {spdu::openSessionRequest(0x00961001),
                                 spdu::sessionNumber(7, {0x9F, 0x80, 0x10, 0x00}),
                                 spdu::createSessionResponse(0xF2, 0x00200042, 0x21),
                                 spdu::closeSessionRequest(3), spdu::closeSessionResponse(0, 4)};
    for (const Bytes &bytes : moduleSpdus) {
        ASSERT_EQ(bytes.size(), SESS_Decode(bytes.data(), bytes.size(), &fields));
        EXPECT_EQ(bytes[0], fields.tag);
    }
    // The loop left the fields of the last SPDU, so the create session response, 9 bytes long, is
    // decoded again. The comma operator makes the decoding happen before ressId is read, and the
    // two checks below use the same result.
    EXPECT_EQ(0x00200042u, (SESS_Decode(moduleSpdus[2].data(), 9, &fields), fields.ressId));
    EXPECT_EQ(0x21, fields.ssnb);
    EXPECT_EQ(0xF2, fields.status);

    // Tag and session number stay zero in the fields because SESS_Code takes them as arguments;
    // finding 9 after decoding shows that the argument was coded.
    struct HostCase {
        uint8_t tag;
        xpdu_t fields;
    };
    const uint8_t apdu[] = {0x9F, 0x80, 0x11, 0x00};
    const HostCase hostSpdus[] = {
        {dutag_open_session_response, {0, 0, 0x00010041, 0xF0, nullptr, 0}},
        {dutag_create_session, {0, 0, 0x00400041, 0, nullptr, 0}},
        {dutag_close_session_request, {}},
        {dutag_close_session_response, {0, 0, 0, 0xF0, nullptr, 0}},
        {dutag_session_number, {0, 0, 0, 0, apdu, sizeof(apdu)}},
    };
    for (const HostCase &c : hostSpdus) {
        Bytes coded(SESS_CodedLength(c.tag, &c.fields));
        // The buffer has exactly the size SESS_CodedLength gives, so the length written must match
        // it or the coder would leave bytes unset or run past the end.
        ASSERT_EQ(coded.size(), SESS_Code(c.tag, 9, &c.fields, coded.data()));
        const auto decoded = spdu::decodeFromHost(coded.data(), coded.size());
        ASSERT_TRUE(decoded) << std::hex << int(c.tag);
        EXPECT_EQ(c.tag, decoded->tag);
        EXPECT_EQ(9, decoded->ssnb);
        EXPECT_EQ(c.fields.ressId, decoded->ressId);
        EXPECT_EQ(c.fields.status, decoded->status);
        EXPECT_EQ(Bytes(c.fields.apdu, c.fields.apdu + c.fields.apduLength), decoded->apdu);
    }
    // An open session request travels from module to host, so the decoder for host SPDUs must
    // reject it although it is well formed.
    EXPECT_FALSE(spdu::decodeFromHost(moduleSpdus[0].data(), moduleSpdus[0].size()));
    // The length byte promises 7 bytes but 2 follow; the decoder must give no result instead of
    // reading beyond the buffer.
    const Bytes cut = {0x92, 0x07, 0x00, 0x00};
    EXPECT_FALSE(spdu::decodeFromHost(cut.data(), cut.size()));
}

} // namespace
