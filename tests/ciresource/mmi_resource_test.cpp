// The MMI resource: the module's menus, lists and enquiries through the
// user interface's callbacks, and the user's answers back.
#include "mmi_test_controller.h"
#include "resource_harness.h"
#include "trace_capture.h"

#include "app_proxy.h"
#include "ciresource/mmi.h"

#include <string>

namespace {

using tavello::test::ApduBytes;
using tavello::test::Bytes;
using tavello::test::MmiTestController;
using tavello::test::RecordedXmsg;
using tavello::test::ShownMenu;
using tavello::test::TraceCapture;

Bytes Text(const std::string &text) {
    return ApduBytes(APDU_TAG_TEXT_LAST, Bytes(text.begin(), text.end()));
}

// Joins byte strings end to end, either to put several APDUs into one buffer or to build the body
// of one APDU from nested texts.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// A menu_last of the texts (title, sub-title, bottom, items), in the long
// length form when it needs it.
Bytes Menu(const std::vector<std::string> &texts) {
    // The count byte leaves out title, sub-title and bottom, and is 0 for fewer than three texts.
    // It wraps above 255: 300 items give 44.
    Bytes body = {static_cast<uint8_t>(texts.size() > 3 ? texts.size() - 3 : 0)};
    for (const std::string &text : texts) {
        const Bytes coded = Text(text);
        body.insert(body.end(), coded.begin(), coded.end());
    }
    // The length is written as 0x82 and two bytes for short menus too, so the host has to read the
    // long form even where one byte would do.
    Bytes apdu = {0x9F,
                  0x88,
                  0x09,
                  0x82,
                  static_cast<uint8_t>(body.size() >> 8),
                  static_cast<uint8_t>(body.size())};
    apdu.insert(apdu.end(), body.begin(), body.end());
    return apdu;
}

const Bytes kSetHighLevel = ApduBytes(APDU_TAG_DISPLAY_CONTROL, {0x01, 0x01});
const Bytes kDisplayReply = {0x9F, 0x88, 0x02, 0x02, 0x01, 0x01};

class MmiResourceTest : public tavello::test::ResourceHarness {
protected:
    // Waits for at least this many menus. A test that must rule out further ones checks the exact
    // count afterwards.
    bool shownMenus(MmiTestController &controller, size_t count) {
        return controller.waitUntil([&] { return controller.menus().size() >= count; });
    }
};

TEST_F(MmiResourceTest, DisplayControlAndMenuOfOneBufferAreHandledInOrder) {
    open(1, RESS_ID_MMI);
    apduFromModule(1, ApduBytes(APDU_TAG_DISPLAY_CONTROL, {0x01, 0x02})); // low level
    apduFromModule(1, ApduBytes(APDU_TAG_DISPLAY_CONTROL, {0x01}));       // no mode
    // With no menu callback a menu is answered at once with choice 0.
    apduFromModule(1, Cat({kSetHighLevel, Menu({"Title", "", "", "One"})}));
    // The first APDU out is the reply to the high-level request, so the low-level request and the
    // one without a mode before it got no display_reply.
    EXPECT_EQ(std::make_pair(uint16_t{1}, kDisplayReply), nextApdu());
    EXPECT_EQ(std::make_pair(uint16_t{1}, Bytes{0x9F, 0x88, 0x0B, 0x01, 0x00}), nextApdu());
    EXPECT_TRUE(quiet());
}

TEST_F(MmiResourceTest, MenuReachesTheControllerWithCiPlusReplacedInItems) {
    MmiTestController &controller = MmiTestController::install();
    open(1, RESS_ID_MMI);
    apduFromModule(1, Menu({"CI+ menu", "Sub", "Bottom", "CI+ and CI+", "Plain"}));
    ASSERT_TRUE(shownMenus(controller, 1));
    // CI+ becomes CP at both places in the first item, while the title keeps it. The recorded aid
    // shows that the callback ran on the MMI task.
    const ShownMenu menu = controller.menus().front();
    EXPECT_EQ("CI+ menu", menu.title);
    EXPECT_EQ("Sub", menu.subTitle);
    EXPECT_EQ("Bottom", menu.bottom);
    EXPECT_EQ((std::vector<std::string>{"CP and CP", "Plain"}), menu.items);
    EXPECT_EQ(static_cast<uint32_t>(MMI_TASK), menu.aid);
    EXPECT_TRUE(quiet()) << "the controller answers later";

    // The answer is entered from the test's thread, after the callback has been recorded, and goes
    // out on the session that brought the menu.
    EXPECT_EQ(0, mmi_enter_choice(1));
    EXPECT_EQ(std::make_pair(uint16_t{1}, Bytes{0x9F, 0x88, 0x0B, 0x01, 0x01}), nextApdu());
}

TEST_F(MmiResourceTest, MenusThatCannotBeShownAreNeitherShownNorAnswered) {
    MmiTestController &controller = MmiTestController::install();
    open(1, RESS_ID_MMI);
    TraceCapture trace;
    MMI_SetDisplayEnable(0);
    apduFromModule(1, Menu({"Hidden", "", "", "One"}));
    // Display has to stay disabled until the task has handled the menu. Enabling it without this
    // wait could let the hidden menu through.
    ASSERT_TRUE(trace.waitFor("mmi_menu_display return -1, cam cancel"));
    MMI_SetDisplayEnable(1);

    // Three objects the host cannot use: a title whose leading 0x11 announces two-byte characters,
    // a menu without its bottom text, and a list that breaks off after the first byte of a tag.
    apduFromModule(1, Menu({"\x11two-byte", "", "", "One"}));
    apduFromModule(1, ApduBytes(APDU_TAG_MENU_LAST, Cat({{0x00}, Text("Title"), Text("")})));
    apduFromModule(1, ApduBytes(APDU_TAG_LIST_LAST, Cat({{0x00}, Text("Title"), {0x9F}})));
    std::vector<std::string> many = {"Many", "", ""};
    // The 300 items exceed what a menu may show, so the host keeps the first 255, numbered 0 to
    // 254, and drops the rest. It does so although the count byte says 44.
    for (int item = 0; item < 300; ++item) {
        many.push_back(std::to_string(item));
    }
    apduFromModule(1, Menu(many));
    ASSERT_TRUE(shownMenus(controller, 1));
    const ShownMenu shown = controller.menus().back();
    EXPECT_EQ("Many", shown.title);
    ASSERT_EQ(static_cast<size_t>(MMI_MAX_MENU_ITEMS), shown.items.size());
    EXPECT_EQ("254", shown.items.back());
    // The large menu was sent last. Being the single one recorded, it shows that neither the
    // hidden menu nor the three malformed objects reached the controller.
    EXPECT_EQ(1u, controller.menus().size());
    EXPECT_TRUE(quiet());
}

TEST_F(MmiResourceTest, EnquiryAndItsAnswers) {
    MmiTestController &controller = MmiTestController::install();
    open(1, RESS_ID_MMI);
    apduFromModule(1, ApduBytes(APDU_TAG_ENQ, {0x01})); // too short: dropped
    // The first body byte asks for blind entry, the second gives the expected answer length of 4,
    // and the text follows.
    apduFromModule(1, ApduBytes(APDU_TAG_ENQ, {0x01, 0x04, 'P', 'I', 'N'}));
    ASSERT_TRUE(controller.waitUntil([&] { return !controller.enquiries().empty(); }));
    const auto enquiries = controller.enquiries();
    ASSERT_EQ(1u, enquiries.size());
    EXPECT_TRUE(enquiries[0].blind);
    EXPECT_EQ(4, enquiries[0].answerLength);
    EXPECT_EQ("PIN", enquiries[0].text);

    const uint8_t pin[] = {'1', '2', '3', '4'};
    // The body is the answer id and the text, so four digits give length 5.
    EXPECT_EQ(0, mmi_enter_input(1, pin, 4));
    EXPECT_EQ(std::make_pair(uint16_t{1}, Bytes{0x9F, 0x88, 0x08, 0x05, 0x01, '1', '2', '3', '4'}),
              nextApdu());
    const std::string longAnswer(200, 'x');
    EXPECT_EQ(0, mmi_enter_input(1, reinterpret_cast<const uint8_t *>(longAnswer.data()), 200));
    // Length 0x7F is 127, the answer id and 126 characters, which is the longest body a one-byte
    // length can express. The 200 characters are cut to that and the call still returns 0.
    Bytes cut = {0x9F, 0x88, 0x08, 0x7F, 0x01};
    cut.insert(cut.end(), MMI_MAX_ANSWER_TEXT, 'x');
    EXPECT_EQ(std::make_pair(uint16_t{1}, cut), nextApdu());
    // Answer id 0 cancels the enquiry and carries no text, so a null pointer with length 0 is
    // accepted and the body is the id alone.
    EXPECT_EQ(0, mmi_enter_input(0, nullptr, 0));
    EXPECT_EQ(std::make_pair(uint16_t{1}, Bytes{0x9F, 0x88, 0x08, 0x01, 0x00}), nextApdu());
    // Answer id 2 is refused with -1, and the silence afterwards shows that nothing was sent for
    // it.
    EXPECT_EQ(-1, mmi_enter_input(2, pin, 4));
    EXPECT_TRUE(quiet());
}

TEST_F(MmiResourceTest, OneSessionAtATimeAndAnswersOnlyWhileItIsOpen) {
    MmiTestController &controller = MmiTestController::install();
    EXPECT_EQ(-1, mmi_enter_choice(1));
    EXPECT_EQ(-4, mmi_enter_input(1, nullptr, 0));

    open(1, RESS_ID_MMI);
    // A second session is refused as busy while the first is open. Closing session 1 frees the
    // place, so session 3 can be opened below.
    EXPECT_EQ(SS_BUSY, openStatus(2, RESS_ID_MMI));
    sessionClosed(1);
    ASSERT_TRUE(controller.waitUntil([&] { return controller.closes().size() == 1; }));
    // When the session is closed from the module's side, the close callback runs on the resource
    // manager's task.
    EXPECT_EQ(static_cast<uint32_t>(RM_TASK), controller.closes()[0]);
    EXPECT_EQ(-1, mmi_enter_choice(1));
    EXPECT_TRUE(quiet());

    // The host ends the dialogue: the proxy closes the session, and the
    // close callback runs on the caller's thread.
    open(3, RESS_ID_MMI);
    EXPECT_EQ(0, mmi_close_session());
    const RecordedXmsg close = nextToSession();
    EXPECT_EQ(RM_CLOSE_SS, close.msg.type);
    EXPECT_EQ(3, close.msg.m_bd.session_event.ssnb);
    // The second entry is 0 because mmi_close_session ran the callback on the test's own thread,
    // which has no aid.
    EXPECT_EQ((std::vector<uint32_t>{RM_TASK, 0}), controller.closes());
    EXPECT_EQ(-1, mmi_enter_choice(1));
}

TEST(MmiTextTest, CiPlusBecomesCpWithinTheOutput) {
    struct Case {
        std::string text;
        // The capacity of the output, counting the terminating zero.
        uint32_t outputSize;
        std::string expected;
    };
    // A mark shrinks from three characters to two, so "CI+CI+" fits into 6 bytes as four
    // characters and the zero. With 5 bytes, "abcd" and the zero fill the output and the mark is
    // left out whole. Text without marks is cut at one less than the capacity, 149 of 200. A zero
    // inside the input ends the text, so the second mark of the 7-byte case is not seen.
    const Case cases[] = {
        {"CI+ and CI+", 150, "CP and CP"},
        {"no mark", 150, "no mark"},
        {std::string("CI+\0CI+", 7), 150, "CP"},
        {"CI+CI+", 6, "CPCP"},
        {"abcdCI+", 5, "abcd"}, // even replaced it would not fit
        {std::string(200, 'a'), 150, std::string(149, 'a')},
    };
    for (const Case &c : cases) {
        // The filling of 0xEE makes sure that the zero checked below was written by the call.
        std::vector<uint8_t> output(c.outputSize, 0xEE);
        // Goes in as the capacity and comes back as the length of the text without its zero.
        uint32_t size = c.outputSize;
        ASSERT_EQ(0,
                  CustomiseChangedText(reinterpret_cast<const uint8_t *>(c.text.data()),
                                       static_cast<uint32_t>(c.text.size()), output.data(), &size));
        EXPECT_EQ(c.expected, std::string(reinterpret_cast<const char *>(output.data()), size))
            << c.text;
        EXPECT_EQ(0, output[size]) << c.text;
    }
}

} // namespace
