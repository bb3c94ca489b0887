// The CI/CA views on the whole receiver against the virtual stick, whose
// module serves the demo band's menus: the test stands in for the main
// window's slots that turn the views' signals into MMI answers and store
// calls, and the controller's signals into view calls.
#include "live_view_receiver.h"
#include "menu_page_rows.h"

#include "ca_message_builder.h"
#include "ca_records.h"
#include "data_folder.h"

#include "kv_controller.h"
#include "module_pdu_coding.h"
#include "module_script_config.h"
#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_view.h"
#include "overlays/ci_ca/tavello_tv_service_view.h"
#include "stick_config.h"
#include "vstick_config.h"
#include "windows_1252_text.h"

#include "ciresource/mmi.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_info.h"

#include "shell_test_main.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

using namespace tavello::test;
using tavello::vstick::PrivateMessage;
namespace stick_tag = tavello::vstick::stick_tag;

// One minute, the limit given to each WaitWithEvents call below; the demo module and the receiver
// answer on their own time, so no test relies on a fixed pause.
constexpr std::chrono::milliseconds kWait(60000);
// Timers of the overlay a hundred times faster: a second lasts 10 ms.
constexpr int kTimerDivisor = 100;
// Position (0, 0), an opaque blue box, white text.
const CaBytes kOptions = {0, 0, 255, 0, 0, 255, 255, 255, 255, 255};
// Steady (flashing bit set), coverage 32 of 63: half the width.
constexpr uint8_t kSteadyHalfWidth = 32 << 2 | 1;

// The state bytes of the store's ten mail slots.
std::vector<int> SlotStates() {
    // Reads the store file directly instead of asking the store's functions, so a test can check
    // what really reached the disk. The result has CCAMSG_SLOTS entries even when the file is
    // absent or short.
    std::ifstream file(DataFilePath("ccamsg.bin"), std::ios::binary);
    std::vector<int> states;
    for (int slot = 0; slot < CCAMSG_SLOTS; ++slot) {
        CaMsgInfo_t record{};
        file.read(reinterpret_cast<char *>(&record), sizeof(record));
        // A short read leaves the stream failed, so this slot and all later ones report -1. That
        // keeps a file that could not be read apart from an erased slot, whose state is 0.
        states.push_back(file ? record.m_bStatus : -1);
    }
    return states;
}

} // namespace

// All tests share one running receiver: initTestCase starts it and plugs the stick, Qt Test then
// runs the slots in the order they are declared, and cleanupTestCase stops it.
class CiCaLiveTest : public QObject {
    Q_OBJECT

private:
    // Holds stick.json. Declared before m_live and so destroyed after it: the folder is still
    // there while the receiver is torn down.
    QTemporaryDir m_folder;
    LiveViewReceiver m_live;

    KvController &Controller() { return m_live->Controller(); }
    const tavello::vstick::ModuleScripts &Scripts() { return m_live->Resources().scripts; }

private slots:
    void initTestCase() {
        // One JSON text describes both the stick and the scripts of its module; the two loaders
        // below each read their part from the same file.
        const std::string json = tavello::demomux::StickConfigJson(tavello::demomux::TheDemoBand());
        const std::string path = m_folder.filePath(QStringLiteral("stick.json")).toStdString();
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the loaders open the file.
        std::ofstream(path) << json;
        std::string error;
        const auto stick = tavello::vstick::loadVirtualStickConfig(path, &error);
        QVERIFY2(stick, error.c_str());
        const auto module = tavello::vstick::loadModuleScriptConfig(path, &error);
        QVERIFY2(module, error.c_str());
        m_live.StartOn(*stick, *module);
        QVERIFY(m_live->PlugAndWaitForStick());
    }

    // Follows one dialogue through all its stages: menu request, three rows, a click on the
    // second, the PIN enquiry, the answer, and the module closing the menu. Each stage is waited
    // for, because the next signal comes only while events are handled.
    void menuChoiceAndPin() {
        CiMenu page;
        // Page and box are also the context objects of the connections below, so their lambdas are
        // disconnected when the widgets go, although the controller lives on to the next test.
        EnqInputMessageBox box;
        // The main window's slots, as far as this dialogue needs them.
        connect(&Controller(), &KvController::CiMenuUpadtaSig, &page, &CiMenu::SetMenu);
        connect(&page, &MenuListView::MenuViewItemClickedSig, &page, [&](int row) {
            page.Clear();
            // ChoiceForRow counts from 0 and the module from 1. The lookup comes after Clear, so
            // the page has to keep its row-to-choice table when its rows are emptied.
            mmi_enter_choice(static_cast<uint8_t>(page.ChoiceForRow(row) + 1));
        });
        connect(&Controller(), &KvController::MmiEnqInputSig, &box, [&](mmiEnq_t *enquiry) {
            box.SetTitle(QStringLiteral(" "));
            box.SetMaxLength(enquiry->answerLength);
            box.SetBlindMode(enquiry->blindAnswer);
            // The text is converted by its given length; nothing here relies on a terminating
            // zero.
            box.SetHint(Windows1252ToQString(reinterpret_cast<const char *>(enquiry->pbText),
                                             enquiry->textLength));
            // Clears whatever an earlier enquiry left in the line before the box is shown again.
            box.ClearInput();
            box.show();
        });
        connect(&box, &EnqInputMessageBox::OKButtonClickedSig, &box, [&] {
            const QByteArray answer = box.GetInputText().toLatin1();
            // The leading 1 marks the input as an answer; it arrives as the first byte of the
            // object the module receives, ahead of the typed characters.
            mmi_enter_input(1, reinterpret_cast<const uint8_t *>(answer.constData()),
                            answer.size());
            box.hide();
        });
        connect(&Controller(), &KvController::CloseMmiDisplaySig, &page, &QWidget::hide);

        page.SetButtonPage(MenuListView::kBackAndExit);
        page.show();
        // 0 only says that the request was taken. The rows come later through CiMenuUpadtaSig,
        // hence the wait that follows.
        QCOMPARE(cimmi_enter_menu_event(), 0);
        QVERIFY(WaitWithEvents(
            "the menu's three rows", [&] { return page.listWidget->count() == 3; }, kWait));
        QCOMPARE(page.CiMenuTitle->text(), QStringLiteral("Tavello CAM"));
        QCOMPARE(page.CiMenuSubtitle->text(), QStringLiteral("Main menu"));
        QCOMPARE(Rows(page), (QStringList{QStringLiteral("Smartcard"), QStringLiteral("Change PIN"),
                                          QStringLiteral("Info")}));

        ClickRow(page, 1);
        QVERIFY(WaitWithEvents(
            "the PIN enquiry", [&] { return box.isVisible(); }, kWait));
        // Asks the module's side what arrived. Exactly one menu answer also proves that a single
        // click does not send the choice twice.
        const auto choices = Scripts().mmi->received(tavello::vstick::tag::kMenuAnsw);
        QCOMPARE(choices.size(), size_t{1});
        // Row 1 gives 3, not 2: its choice has index 2, since one choice before it gets no row,
        // and 2 + 1 = 3.
        QCOMPARE(int(choices.front().body.at(0)), 3);
        // Echo mode and length come from the enquiry itself, through SetBlindMode and SetMaxLength
        // in the slot above.
        QCOMPARE(box.InputLineEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(box.InputLineEdit->maxLength(), 4);
        QCOMPARE(box.HintLabel->text(), QStringLiteral("Please enter your PIN"));

        QTest::keyClicks(box.InputLineEdit, QStringLiteral("1234"));
        box.OKButton->click();
        QVERIFY(WaitWithEvents(
            "the menu closed", [&] { return !page.isVisible(); }, kWait));
        const auto answers = Scripts().mmi->received(tavello::vstick::tag::kAnsw);
        QCOMPARE(answers.size(), size_t{1});
        const std::vector<uint8_t> &body = answers.front().body;
        QCOMPARE(int(body.at(0)), 1);
        // Skips the leading 1 and compares the rest: a body of five bytes leaves the four digits.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(body.data()) + 1, int(body.size()) - 1),
                 QByteArray("1234"));
    }

    void fingerprintOverTheVideo() {
        QList<int> types;
        FingerPrintView view;
        // Set before a record can arrive, so that the duration timer already starts shortened: 20
        // s become 200 ms.
        view.SetTimerDivisor(kTimerDivisor);
        view.setGeometry(0, 0, 960, 540);
        // The main window's mail slot: fingerprints with a duration only.
        connect(&Controller(), &KvController::MailMessageSig, &view, [&](CaMsgInfo_t *record) {
            // Noted ahead of the filter, so the list holds the type of each record delivered, also
            // of those that are not shown.
            types << int(record->m_wMsgType);
            if (record->m_wMsgType == CCAMSG_TYPE_FINGERPRINT && record->m_wDuration > 0) {
                view.SetMessage(record);
                view.StartDurationTimer(record->m_wDuration);
                view.show();
            }
        });
        // The options go first in the same push: they carry the position and colours with which
        // the fingerprint after them is to be drawn.
        const CaBytes options =
            caMessage(kAttributedDisplay,
                      displayBody(kFingerprintOptionsMessage, 0, 0, false, optionsEntry(kOptions)));
        const std::string text = "SN0001";
        const CaBytes print =
            caMessage(kAttributedDisplay, displayBody(kFingerprintMessage, 20, kSteadyHalfWidth,
                                                      false, CaBytes(text.begin(), text.end())));
        QVERIFY(m_live->Resources().sas->push(m_live->Rig().module().sessions(),
                                              {PrivateMessage{stick_tag::kCaMessage, options},
                                               PrivateMessage{stick_tag::kCaMessage, print}}));
        QVERIFY(WaitWithEvents(
            "the fingerprint", [&] { return types.contains(CCAMSG_TYPE_FINGERPRINT); }, kWait));
        // The options message must not turn up as a fingerprint of its own.
        QCOMPARE(types.count(CCAMSG_TYPE_FINGERPRINT), 1);
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QImage shot = view.grab().toImage();
        // Three pixels in from the corner lies inside the box at (0, 0), left of and above the
        // text.
        QCOMPARE(QColor(shot.pixel(3, 3)), QColor(0, 0, 255));
        // x = 720 is well to the right of a box that covers about half of the 960 pixels, so the
        // video must show through there.
        QCOMPARE(qAlpha(shot.pixel(960 * 3 / 4, 3)), 0);

        // Twenty seconds, a hundred times faster.
        QVERIFY(WaitWithEvents(
            "the fingerprint's time out", [&] { return !view.DurationTimer()->isActive(); },
            kWait));
        shot = view.grab().toImage();
        // The end of the duration empties the picture but leaves the window open; both are
        // checked, as a hidden window would also show nothing.
        QCOMPARE(qAlpha(shot.pixel(3, 3)), 0);
        QVERIFY(view.isVisible());
    }

    void mailsOfTheStore() {
        // Starts from an empty store, so that the three mails below are the only rows, whatever
        // was saved before.
        QCOMPARE(CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, nullptr), 0);
        // The literal is split before the e because e is a hexadecimal digit and would otherwise
        // be read as part of the escape \xDF.
        for (const CaMsgInfo_t &mail : {StoredMail("Welcome", CCAMSG_STATUS_READ, 0x2001),
                                        StoredMail("Gr\xFC\xDF"
                                                   "e",
                                                   CCAMSG_STATUS_NEW, 0x2002),
                                        StoredMail("Bye", CCAMSG_STATUS_READ, 0x2003)}) {
            QCOMPARE(CCAMsg_File_SaveOneMessage(&mail), 0);
        }
        MailMessageList list;
        MailMessageView popup;
        list.Reload();
        QCOMPARE(list.listWidget->count(), 3);
        // The row text starts with the number counted from 1, so item 1 reads 2, and only a mail
        // not yet read carries the mark.
        QVERIFY(list.listWidget->item(1)->text().startsWith(QStringLiteral("2 [NEW]")));
        QVERIFY(!list.listWidget->item(0)->text().contains(QStringLiteral("[NEW]")));

        // The main window opens the row and confirms it.
        list.SetSelectedIndex(1);
        // The record is last used before the Reload below, which fetches the list anew.
        const CaMsgInfo_t *record = list.GetMessage(1);
        QVERIFY(record != nullptr);
        popup.SetMessage(record);
        popup.SetContentText(Windows1252ToQString(
            reinterpret_cast<const char *>(record->m_bMsgData), record->m_wDataLen));
        QCOMPARE(popup.Contentlabel->text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                               "e"));
        // Taken before Clear, so the number does not depend on what the emptied popup still holds.
        // The store gets it by pointer to mark that one mail as read.
        uint32_t number = static_cast<uint32_t>(popup.GetMessageIndex());
        popup.Clear();
        QCOMPARE(CCAMsg_File_Option(MSG_OPT_SET_MSG_READ, &number), 0);
        list.Reload();
        QCOMPARE(list.listWidget->count(), 3);
        for (int row = 0; row < 3; ++row) {
            QVERIFY(!list.listWidget->item(row)->text().contains(QStringLiteral("[NEW]")));
        }

        // -1 is the row the list reports when the mouse is over no row; deleting all has to work
        // without one.
        list.ListItemMoutseRightButtonDeleteAllSlot(-1);
        // An empty store still gives one row, the placeholder, so the row count alone does not
        // tell whether there are mails.
        QCOMPARE(Rows(list), QStringList{QStringLiteral("No Message")});
        // All slots must read 0 in the file itself; an unreadable file would give -1 and fail
        // here.
        QCOMPARE(SlotStates(), std::vector<int>(CCAMSG_SLOTS, 0));
    }

    void serviceInformationOfTheStick() {
        TavelloTVServiceView view;
        QSignalSpy menu(&view, &TavelloTVServiceView::CIMenuBtClicked);
        customise_info_t info;
        // A pattern other than zero makes a field that the call leaves unwritten show up as
        // garbage in the texts compared below.
        std::memset(&info, 0xAA, sizeof(info));
        QCOMPARE(EnterTavelloTVService(reinterpret_cast<uint8_t *>(&info), sizeof(info)), 0);
        view.SetServiceInfo(&info);
        const QStringList values = {view.tavelloTvID_text->text(),
                                    view.tavelloTvBouquet_text->text(),
                                    view.CaId_text->text(),
                                    view.CAVersion_text->text(),
                                    view.Brand_text->text(),
                                    view.Model_text->text(),
                                    view.DeviceSoftwareVersion_text->text(),
                                    view.Devicebootloaderversion_text->text(),
                                    view.Serialnumber_text->text()};
        // The two numbers are padded with zeros to different widths, eleven digits for the first
        // and ten for the CA id.
        QCOMPARE(values, (QStringList{"00000012345", "Tavello Demo", "0000001234", "CAV1.0",
                                      "VELANOR", "USB TV-Stick", "V1.2-105", "BL2.0", "SN0001"}));
        view.CIMenuBt->click();
        view.CIMenuBt->click();
        QCOMPARE(menu.count(), 2);
    }

    void cleanupTestCase() { m_live.Stop(); }
};

TAVELLO_SHELL_TEST_MAIN(CiCaLiveTest)
#include "ci_ca_live_test.moc"
