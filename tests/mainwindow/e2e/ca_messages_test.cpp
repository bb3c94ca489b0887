// The conditional-access messages through the whole program: a fingerprint
// that the virtual module sends through the stick (tag 35) shows over the
// picture at the video size and ends after its duration; two forced mails
// of the message store come one after another through the mail list's OK
// and are marked read in "ccamsg.bin".
#include "player_harness.h"

#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_view.h"
#include "settings/setting_view.h"

#include "ca_message_builder.h"
#include "ca_records.h"
#include "private_app.h"

#include "runtime/event.h"
#include "stick/app/ccamsg.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace tavello::test;
using tavello::vstick::PrivateMessage;

namespace {

// Upper bound only: the stick's and the module's start under the
// sanitizers on a loaded machine.
constexpr int kModuleWaitMs = 120000;

// Fingerprint options: position (0, 0), an opaque blue box, white text.
const CaBytes kBlueBoxWhiteText = {0, 0, 255, 0, 0, 255, 255, 255, 255, 255};
// The display byte of a steady fingerprint (flashing bit set) half the
// picture wide (coverage 32 of 63).
constexpr uint8_t kSteadyHalfWidth = 32 << 2 | 1;

template <typename T> T *View() {
    return PlayerHarness::Window().findChild<T *>();
}

// The state byte of each of the store's mail slots.
QList<int> SlotStates() {
    QFile file(PlayerHarness::DataFolder() + QStringLiteral("ccamsg.bin"));
    QList<int> states;
    if (!file.open(QIODevice::ReadOnly)) {
        return states;
    }
    const QByteArray bytes = file.readAll();
    for (int slot = 0; slot < CCAMSG_SLOTS; ++slot) {
        const int at = slot * int(sizeof(CaMsgInfo_t)) + int(offsetof(CaMsgInfo_t, m_bStatus));
        states << (at < bytes.size() ? int(uint8_t(bytes.at(at))) : -1);
    }
    return states;
}

CaMsgInfo_t ForcedMail(const std::string &text, uint32_t type, uint16_t crc) {
    CaMsgInfo_t record = StoredMail(text, CCAMSG_STATUS_NEW, crc);
    record.m_wMsgType = type;
    return record;
}

QString ShownMail() {
    auto *mail = View<MailMessageView>();
    return mail->MainStackedWidget->currentIndex() == 0 ? mail->Contentlabel->text()
                                                        : mail->NoTitleContentlabel->text();
}

} // namespace

class CaMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void moduleReady() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The start screen left as a new user leaves it, to the picture.
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        QTRY_VERIFY_WITH_TIMEOUT(PlayerHarness::ModuleScripts().sas->session().has_value(),
                                 kModuleWaitMs);
    }

    void fingerprintOverThePicture() {
        KvPlayer &window = PlayerHarness::Window();
        auto *overlay = View<FingerPrintView>();
        // The look first: top left, an opaque blue box, white text; then a
        // steady fingerprint of three seconds.
        const CaBytes options =
            caMessage(kAttributedDisplay, displayBody(kFingerprintOptionsMessage, 0, 0, false,
                                                      optionsEntry(kBlueBoxWhiteText)));
        const std::string text = "SN0001";
        const CaBytes print =
            caMessage(kAttributedDisplay, displayBody(kFingerprintMessage, 3, kSteadyHalfWidth,
                                                      false, CaBytes(text.begin(), text.end())));
        QVERIFY(PlayerHarness::ModuleScripts().sas->push(
            PlayerHarness::Module().sessions(),
            {PrivateMessage{tavello::vstick::stick_tag::kCaMessage, options},
             PrivateMessage{tavello::vstick::stick_tag::kCaMessage, print}}));
        QTRY_VERIFY_WITH_TIMEOUT(overlay->isVisible(), kModuleWaitMs);
        QCOMPARE(overlay->Message().m_wMsgType, uint32_t(CCAMSG_TYPE_FINGERPRINT));
        QCOMPARE(overlay->size(), window.VideoView->size());
        QVERIFY(overlay->DurationTimer()->isActive());
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        QTRY_COMPARE(QColor(overlay->grab().toImage().pixel(3, 3)), QColor(0, 0, 255));
        const QImage shot = PlayerHarness::Screenshot(QStringLiteral("fingerprint.png"));
        // Beside the box the overlay draws nothing, and the window beneath
        // shows through it (not the black of a translucent window's pixels
        // on a screen without a compositing manager).
        const QPoint beside =
            overlay->mapToGlobal(QPoint(overlay->width() - 2, overlay->height() - 2));
        QCOMPARE(shot.pixelColor(beside),
                 window.grab().toImage().pixelColor(window.mapFromGlobal(beside)));
        // Three seconds, then nothing is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->DurationTimer()->isActive(), 20000);
        QCOMPARE(qAlpha(overlay->grab().toImage().pixel(3, 3)), 0);
    }

    void forcedMailsOneAfterAnother() {
        for (const CaMsgInfo_t &mail : {ForcedMail("Your subscription ends soon", 1, 0x3001),
                                        ForcedMail("Please renew", 3, 0x3002)}) {
            QCOMPARE(CCAMsg_File_SaveOneMessage(&mail), 0);
        }
        QCOMPARE(SlotStates().mid(0, 2), QList<int>({CCAMSG_STATUS_NEW, CCAMSG_STATUS_NEW}));

        // The settings menu's "Text Message" entry is hidden for good, so no
        // click reaches the list: with the menus open as a user opens them,
        // the test calls the window's slot of that entry.
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        QVERIFY(View<SettingView>()->TextMessageBt->isHidden());
        QVERIFY(QMetaObject::invokeMethod(&PlayerHarness::Window(), "ShowTextMessage"));
        auto *list = View<MailMessageList>();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->listWidget->count(), 2);

        auto *mail = View<MailMessageView>();
        QVERIFY(PlayerHarness::ClickButton(*list, "OkButton"));
        QTRY_VERIFY(mail->isVisible());
        QCOMPARE(ShownMail(), QStringLiteral("Your subscription ends soon"));
        QVERIFY(PlayerHarness::ClickButton(*mail, "OkPushButton"));
        QTRY_VERIFY(mail->isVisible());
        QCOMPARE(ShownMail(), QStringLiteral("Please renew"));
        QVERIFY(PlayerHarness::ClickButton(*mail, "OkPushButton"));
        QTRY_VERIFY(!mail->isVisible());
        QCOMPARE(SlotStates().mid(0, 2), QList<int>({CCAMSG_STATUS_READ, CCAMSG_STATUS_READ}));
    }

    void closesAtTheEndOfTheSession() {
        QVERIFY(::kill(::getpid(), SIGTERM) == 0);
        QTRY_VERIFY(!PlayerHarness::Window().isVisible());
    }
};

int main(int argc, char **argv) {
    CaMessagesTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "ca_messages_test.moc"
