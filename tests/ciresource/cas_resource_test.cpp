// CA support: the CA PMT built from a PMT section, and how it reaches the
// module's sessions.
#include "quiet_threads.h"
#include "refused_itc_posts.h"
#include "resource_harness.h"
#include "streamkit/si_table_builder.h"
#include "trace_capture.h"

#include "apdu.h"
#include "app_proxy.h"
#include "cas_ca_pmt.h"
#include "ciresource/cas_resource.h"

#include <atomic>
#include <thread>

namespace {

using tavello::streamkit::Bytes;
using tavello::streamkit::Cat;
using tavello::streamkit::Descriptor;
using tavello::streamkit::PmtBody;
using tavello::streamkit::PmtSection;
using tavello::streamkit::PmtStream;
using tavello::test::ApduBytes;
using tavello::test::TraceCapture;

const Bytes kCaDescriptor = {0x09, 0x04, 0x06, 0x04, 0xE1, 0x23};
const Bytes kLanguageDescriptor = {0x0A, 0x04, 'i', 't', 'a', 0x00};

// Programme with a CA and a language descriptor; a stream without
// descriptors and one with a language descriptor.
Bytes ScrambledPmt(uint16_t programme = 1, uint8_t version = 1) {
    return PmtSection(
        programme,
        PmtBody(Cat({kCaDescriptor, kLanguageDescriptor}),
                {PmtStream(0x02, 0x100), PmtStream(0x03, 0x101, kLanguageDescriptor)}),
        version);
}

struct Built {
    int result;
    Bytes body;
};

Built Format(const Bytes &section, int length) {
    Bytes out(section.size() + 1024);
    int size = static_cast<int>(out.size());
    const int result = cas_format_ca_pmt(CA_PMT_LIST_ONLY, CA_PMT_CMD_OK_DESCRAMBLING,
                                         section.data(), length, out.data(), &size);
    out.resize(result == 0 ? static_cast<size_t>(size) : 0);
    return {result, out};
}

Built Format(const Bytes &section) {
    return Format(section, static_cast<int>(section.size()));
}

TEST(CaPmtFormatTest, KeepsOnlyCaAndScramblingDescriptorsBehindTheCommandId) {
    EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0xC3, 0x00, 0x07, 0x01, 0x09, 0x04, 0x06, 0x04, 0xE1,
                     0x23, 0x02, 0xE1, 0x00, 0x00, 0x00, 0x03, 0xE1, 0x01, 0x00, 0x00}),
              Format(ScrambledPmt()).body);

    const Bytes scrambling = {0x65, 0x01, 0x01};
    const Bytes pmt = PmtSection(
        1, PmtBody({}, {PmtStream(0x02, 0x100, Cat({kLanguageDescriptor, scrambling}))}), 1);
    EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0xC3, 0x00, 0x00, 0x02, 0xE1, 0x00, 0x00, 0x04, 0x01, 0x65,
                     0x01, 0x01}),
              Format(pmt).body);
}

TEST(CaPmtFormatTest, LengthsThatRunPastTheSectionAreRefused) {
    const Bytes pmt = ScrambledPmt();
    Bytes programInfoPastEnd = pmt;
    programInfoPastEnd[10] = 0xF0;
    programInfoPastEnd[11] = 0xFF;
    Bytes esInfoPastEnd = pmt;
    const size_t secondStream = 12 + 12 + 5;
    esInfoPastEnd[secondStream + 4] = 0x40;
    struct Case {
        const char *what;
        Bytes section;
        int length;
    };
    const Case cases[] = {
        {"program_info_length past the end", programInfoPastEnd, static_cast<int>(pmt.size())},
        {"ES_info_length past the end", esInfoPastEnd, static_cast<int>(pmt.size())},
        {"15 bytes", pmt, 15},
        {"section_length beyond the bytes given", pmt, static_cast<int>(pmt.size()) - 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(-2, Format(c.section, c.length).result) << c.what;
    }
    EXPECT_EQ(-1, cas_format_ca_pmt(3, 1, nullptr, 16, nullptr, nullptr));
}

TEST(CaPmtFormatTest, DescriptorFreeVariantEmptiesEveryLoop) {
    const Bytes body = Format(ScrambledPmt()).body;
    Bytes variant(body.size());
    int size = 0;
    ASSERT_EQ(0, cas_capmt_body_remove_descriptor(body.data(), static_cast<int>(body.size()),
                                                  variant.data(), &size));
    variant.resize(static_cast<size_t>(size));
    EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0xC3, 0x00, 0x00, 0x02, 0xE1, 0x00, 0x00, 0x00, 0x03, 0xE1,
                     0x01, 0x00, 0x00}),
              variant);
}

class CasResourceTest : public tavello::test::ResourceHarness {
protected:
    void openCas(uint16_t ssnb) {
        open(ssnb, RESS_ID_CA_SUPPORT);
        EXPECT_EQ(std::make_pair(ssnb, ApduBytes(APDU_TAG_CA_INFO_ENQ)), nextApdu());
    }

    // The CA PMT the session receives next, with its list management.
    void expectCaPmt(uint16_t ssnb, uint8_t listManagement, Bytes body) {
        body[0] = listManagement;
        EXPECT_EQ(std::make_pair(ssnb, ApduBytes(APDU_TAG_CA_PMT, body)), nextApdu());
    }

    static Bytes WithoutDescriptors(const Bytes &body) {
        Bytes variant(body.size());
        int size = 0;
        cas_capmt_body_remove_descriptor(body.data(), static_cast<int>(body.size()), variant.data(),
                                         &size);
        variant.resize(static_cast<size_t>(size));
        return variant;
    }
};

TEST_F(CasResourceTest, ModulesWithCaSystemsGetTheDescriptorsInListOrder) {
    openCas(1);
    openCas(2);
    TraceCapture trace;
    // An odd length: the whole pair is read, and nothing was sent yet.
    apduFromModule(1, ApduBytes(APDU_TAG_CA_INFO, {0x06, 0x04, 0xFF}));
    EXPECT_TRUE(trace.waitFor("cas_info_arrived() - send capmt failure"));

    const Bytes first = ScrambledPmt(1, 1);
    const Bytes full = Format(first).body;
    ASSERT_EQ(0, cas_send_program_pmt(first.data(), static_cast<int>(first.size())));
    expectCaPmt(1, CA_PMT_LIST_ONLY, full);
    expectCaPmt(2, CA_PMT_LIST_ONLY, WithoutDescriptors(full));

    const Bytes nextVersion = ScrambledPmt(1, 2);
    ASSERT_EQ(0, cas_send_program_pmt(nextVersion.data(), static_cast<int>(nextVersion.size())));
    expectCaPmt(1, CA_PMT_LIST_UPDATE, Format(nextVersion).body);
    expectCaPmt(2, CA_PMT_LIST_UPDATE, WithoutDescriptors(Format(nextVersion).body));

    const Bytes other = ScrambledPmt(2, 1);
    ASSERT_EQ(0, cas_send_program_pmt(other.data(), static_cast<int>(other.size())));
    expectCaPmt(1, CA_PMT_LIST_ONLY, Format(other).body);
    expectCaPmt(2, CA_PMT_LIST_ONLY, WithoutDescriptors(Format(other).body));

    // A PMT that cannot be built is not sent and is not retained.
    Bytes broken = ScrambledPmt(3, 1);
    broken[11] = 0xFF;
    EXPECT_EQ(-1, cas_send_program_pmt(broken.data(), static_cast<int>(broken.size())));
    EXPECT_EQ(-1, cas_send_program_pmt(nullptr, 0));
    EXPECT_TRUE(quiet());

    // A module that reports its CA systems later gets the retained one again.
    apduFromModule(2, ApduBytes(APDU_TAG_CA_INFO, {0x06, 0x04}));
    expectCaPmt(1, CA_PMT_LIST_ONLY, Format(other).body);
    expectCaPmt(2, CA_PMT_LIST_ONLY, Format(other).body);
}

TEST_F(CasResourceTest, EmptyCaInfoKeepsTheModuleOnTheDescriptorFreeVariant) {
    openCas(1);
    apduFromModule(1, ApduBytes(APDU_TAG_CA_INFO));
    const Bytes pmt = ScrambledPmt();
    ASSERT_EQ(0, cas_send_program_pmt(pmt.data(), static_cast<int>(pmt.size())));
    expectCaPmt(1, CA_PMT_LIST_ONLY, WithoutDescriptors(Format(pmt).body));
}

// The task "rm" finds its way to the session layer stalled, and a CA PMT
// being sent waits for room in the queue of "rm" while a module's CA info
// waits in that queue: the info must not wait for the send, or neither
// ever goes on. The CA PMT is sent to every session again afterwards.
TEST_F(CasResourceTest, CaInfoWhileASendWaitsForRoomDoesNotStopTheStack) {
    for (uint16_t ssnb = 1; ssnb <= CAS_MAX_SESSIONS; ++ssnb) {
        openCas(ssnb);
    }
    const Bytes first = ScrambledPmt(1, 1);
    ASSERT_EQ(0, cas_send_program_pmt(first.data(), static_cast<int>(first.size())));
    for (uint16_t ssnb = 1; ssnb <= CAS_MAX_SESSIONS; ++ssnb) {
        nextApdu();
    }

    // "rm" fills the session layer's queue and then waits with one more
    // APDU in hand; its own queue is empty.
    session_->hold(true);
    for (int i = 0; i <= ITC_QUEUE_SLOTS; ++i) {
        send_app_apdu_to_proxy(1, APDU_TAG_CA_PMT_REPLY, nullptr, 0);
    }
    ASSERT_TRUE(tavello::os::WaitForOtherThreads(std::chrono::seconds(5)));
    // The module's CA info first, then messages that leave fewer free slots
    // than the sessions a CA PMT goes to.
    apduFromModule(1, ApduBytes(APDU_TAG_CA_INFO, {0x06, 0x04}));
    const int freeSlots = CAS_MAX_SESSIONS - 3;
    for (int i = 1 + freeSlots; i < ITC_QUEUE_SLOTS; ++i) {
        apduFromModule(1, ApduBytes(APDU_TAG_CA_PMT_REPLY));
    }
    const Bytes next = ScrambledPmt(2, 1);
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        cas_send_program_pmt(next.data(), static_cast<int>(next.size()));
        sent = true;
    });
    ASSERT_TRUE(tavello::os::WaitForOtherThreads(std::chrono::seconds(5)));
    ASSERT_FALSE(sent.load()) << "the send found room for every session";

    session_->hold(false);
    const size_t stalled = ITC_QUEUE_SLOTS + 1;
    const size_t expected = stalled + 2 * CAS_MAX_SESSIONS;
    const bool drained = session_->waitForCount(2 * CAS_MAX_SESSIONS + expected);
    if (!drained) {
        sender.detach(); // the stack stands still: leave it to the process end
        FAIL() << "the CA PMT send and the CA info wait for each other";
    }
    sender.join();
    for (size_t i = 0; i < stalled + CAS_MAX_SESSIONS; ++i) {
        nextApdu();
    }
    const Bytes resent = Format(next).body;
    expectCaPmt(1, CA_PMT_LIST_ONLY, resent);
    for (uint16_t ssnb = 2; ssnb <= CAS_MAX_SESSIONS; ++ssnb) {
        expectCaPmt(ssnb, CA_PMT_LIST_ONLY, WithoutDescriptors(resent));
    }
}

// A CA PMT that could not be posted is no CA PMT sent: the play task hears
// of it, the trace names the session, and the retained one stays.
TEST_F(CasResourceTest, ACaPmtThatCannotBePostedIsAFailure) {
    openCas(1);
    const Bytes first = ScrambledPmt(1, 1);
    ASSERT_EQ(0, cas_send_program_pmt(first.data(), static_cast<int>(first.size())));
    nextApdu();
    TraceCapture trace;
    tavello::test::RefuseItcPosts(APP_APDU); // as when the CI stack closes under them
    const Bytes other = ScrambledPmt(2, 1);
    const int result = cas_send_program_pmt(other.data(), static_cast<int>(other.size()));
    tavello::test::RefuseItcPosts(0);
    EXPECT_EQ(-1, result);
    EXPECT_TRUE(trace.contains("cas_send_ca_pmt() - send capmt failed, ssnb: 1"));
    EXPECT_EQ(0, cas_info_arrived());
    expectCaPmt(1, CA_PMT_LIST_ONLY, WithoutDescriptors(Format(first).body));
}

TEST_F(CasResourceTest, NinthSessionIsRefused) {
    expectSessionLimit(RESS_ID_CA_SUPPORT, CAS_MAX_SESSIONS);
}

} // namespace
