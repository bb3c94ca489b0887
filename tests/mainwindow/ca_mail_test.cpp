// The CA module's fingerprints and mails in the main window, on the
// receiver's real message store ("ccamsg.bin" in the test's data folder):
// a fingerprint over the picture, the mail list under "Text Message", the
// mail view's pages, size and text, and the forced mails coming one after
// another through OK.
#include "local_window.h"

#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_view.h"

#include "ca_records.h"
#include "global_application.h"
#include "view_list_items.h"

#include "runtime/sm_task.h"
#include "stick/app/ccamsg.h"

#include <QTest>

using tavello::test::CaRecord;
using tavello::test::LocalWindow;
using tavello::test::StoredMail;

namespace {

// A mail of the store, unread, of that type (1, 3, 5 forced).
CaMsgInfo_t Mail(const std::string &text, uint32_t type, uint16_t crc) {
    CaMsgInfo_t record = StoredMail(text, CCAMSG_STATUS_NEW, crc);
    record.m_wMsgType = type;
    return record;
}

CaMsgInfo_t Fingerprint(const std::string &text, uint16_t duration) {
    CaMsgInfo_t record = CaRecord(text);
    record.m_wMsgType = CCAMSG_TYPE_FINGERPRINT;
    record.m_wDuration = duration;
    return record;
}

uint32_t UnreadForced() {
    uint32_t count = 99;
    CCAMsg_File_Option(MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ, &count);
    return count;
}

} // namespace

class CaMailTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalWindow> local_;
    KvPlayer *window_ = nullptr;
    MailMessageView *mail_ = nullptr;
    MailMessageList *list_ = nullptr;
    FingerPrintView *fingerprint_ = nullptr;

    // The receiver keeps the first data folder it is given for the whole
    // process: the message store stays in this fixture's.
    std::unique_ptr<tavello::test::PlayerFixture> storeFolder_;

    void Build() {
        local_.reset();
        local_ = std::make_unique<LocalWindow>();
        QVERIFY(local_->Build());
        window_ = local_->window.get();
        mail_ = window_->findChild<MailMessageView *>();
        list_ = window_->findChild<MailMessageList *>();
        fingerprint_ = window_->findChild<FingerPrintView *>();
    }
    void Store(const CaMsgInfo_t &record) { QCOMPARE(CCAMsg_File_SaveOneMessage(&record), 0); }
    QString Shown() const {
        return mail_->MainStackedWidget->currentIndex() == 0 ? mail_->Contentlabel->text()
                                                             : mail_->NoTitleContentlabel->text();
    }
    void Resize(const QSize &size) {
        window_->resize(size);
        QTRY_COMPARE(window_->size(), size);
    }

private slots:
    void initTestCase() {
        SM_Init();
        storeFolder_ = std::make_unique<tavello::test::PlayerFixture>();
        storeFolder_->Init();
        QCOMPARE(CCAMsg_Init(), 0);
    }
    void init() { QCOMPARE(CCAMsg_File_Option(MSG_OPT_ERASE_ALL, nullptr), 0); }
    void cleanup() {
        window_ = nullptr;
        local_.reset();
    }

    // Only fingerprints come through the controller's signal; one without
    // a display time is ignored. It covers the picture, and a later one
    // replaces it in place.
    void fingerprintOverThePicture() {
        Build();
        CaMsgInfo_t mail = Mail("a mail", 1, 1);
        window_->MailMessageSlot(&mail);
        CaMsgInfo_t untimed = Fingerprint("untimed", 0);
        window_->MailMessageSlot(&untimed);
        QVERIFY(!mail_->isVisible());
        QVERIFY(!fingerprint_->isVisible());

        CaMsgInfo_t first = Fingerprint("first", 5);
        window_->MailMessageSlot(&first);
        QVERIFY(fingerprint_->isVisible());
        const QRect W = window_->geometry();
        QCOMPARE(fingerprint_->size(), window_->VideoView->size());
        QCOMPARE(fingerprint_->pos(), QPoint(W.x() + 2, W.y() + g_titleBarHeight + 2));
        QCOMPARE(fingerprint_->DurationTimer()->interval(), 5000);

        const QPoint placed = fingerprint_->pos();
        fingerprint_->move(placed + QPoint(7, 7));
        CaMsgInfo_t second = Fingerprint("second", 9);
        window_->MailMessageSlot(&second);
        QCOMPARE(fingerprint_->Message().m_wDuration, uint16_t(9));
        QVERIFY(fingerprint_->DurationTimer()->isActive());
        QCOMPARE(fingerprint_->pos(), placed + QPoint(7, 7));

        window_->HideFingerPrintView();
        QVERIFY(!fingerprint_->isVisible());
        QVERIFY(!fingerprint_->DurationTimer()->isActive());
    }

    // "Text Message" opens the list only while the main menu is shown.
    void textMessageNeedsTheMainMenu() {
        Build();
        Store(StoredMail("stored", CCAMSG_STATUS_READ, 1));
        window_->ShowTextMessage();
        QVERIFY(!list_->isVisible());
        window_->ShowMainMenu();
        window_->ShowTextMessage();
        QVERIFY(list_->isVisible());
        QCOMPARE(list_->listWidget->count(), 1);
        QCOMPARE(list_->geometry().center(), window_->geometry().center());
    }

    // A type-5 mail takes the coverage's share of the window (centred);
    // without a valid coverage the size stays. A mail whose flashing bit is
    // set blinks; one without it stays.
    void bannerMailSize_data() {
        QTest::addColumn<int>("coverage");
        QTest::addColumn<int>("flashing");
        QTest::addColumn<QSize>("size");
        QTest::newRow("half, flashing") << 50 << 1 << QSize(700, 400);
        QTest::newRow("no coverage") << 0 << 0 << QSize();
        QTest::newRow("above 100") << 101 << 0 << QSize();
    }
    void bannerMailSize() {
        QFETCH(int, coverage);
        QFETCH(int, flashing);
        QFETCH(QSize, size);
        Build();
        Resize(QSize(1400, 800));
        const QSize before = mail_->size();
        CaMsgInfo_t banner = Mail("banner", 5, 1);
        banner.m_bCoverage = static_cast<uint8_t>(coverage);
        banner.m_bFlashing = static_cast<uint8_t>(flashing);
        banner.m_wDuration = 30;
        window_->ShowMailMessageView(&banner);
        QVERIFY(mail_->isVisible());
        QCOMPARE(mail_->size(), size.isValid() ? size : before);
        QCOMPARE(mail_->geometry().center(), window_->geometry().center());
        QCOMPARE(mail_->FlashingTimer()->isActive(), flashing != 0);
        QVERIFY(mail_->DurationTimer()->isActive());
        QCOMPARE(mail_->MainStackedWidget->currentIndex(), 1); // no banner: no title
        QCOMPARE(Shown(), QStringLiteral("banner"));

        // Its time running out closes it and marks it read.
        Store(banner);
        QCOMPARE(UnreadForced(), 1u);
        emit mail_->DurationTimerExpireSig();
        QVERIFY(!mail_->isVisible());
        QCOMPARE(UnreadForced(), 0u);
    }

    // A length beyond the text field shows 511 bytes, never more; the text
    // is the module's Windows-1252.
    void mailText() {
        Build();
        CaMsgInfo_t german = Mail("Gr\xFC\xDF"
                                  "e",
                                  1, 1);
        window_->ShowMailMessageView(&german);
        QCOMPARE(Shown(), QStringLiteral("Gr\u00fc\u00dfe"));
        mail_->OkPushButton->click();

        CaMsgInfo_t mail = Mail("", 1, 1);
        std::memset(mail.m_bMsgData, 'A', sizeof(mail.m_bMsgData));
        mail.m_wDataLen = 600;
        window_->ShowMailMessageView(&mail);
        QCOMPARE(Shown(), QString(511, QLatin1Char('A')));
    }

    // The list's OK brings up the unread forced mails one after another,
    // oldest first; OK on each marks it read. Once none is left, OK on a
    // later mail checks nothing more. A second mail chosen while one is
    // shown only raises the shown one.
    void forcedMailsComeOneAfterAnother() {
        Build();
        Store(Mail("first forced", 1, 1));
        Store(Mail("normal", 0, 2));
        Store(Mail("second forced", 3, 3));
        window_->ShowMainMenu();
        window_->ShowTextMessage();
        QCOMPARE(list_->listWidget->count(), 3);
        window_->MailMessageListItemClickedSlot(1);
        QCOMPARE(Shown(), QStringLiteral("normal"));
        window_->MailMessageListItemClickedSlot(0);
        QCOMPARE(Shown(), QStringLiteral("normal"));
        mail_->OkPushButton->click();
        QVERIFY(!mail_->isVisible());
        QVERIFY(list_->isVisible());

        list_->OkButton->click();
        QVERIFY(!list_->isVisible());
        QVERIFY(mail_->isVisible());
        QCOMPARE(Shown(), QStringLiteral("first forced"));
        QCOMPARE(mail_->ButtonStackedWidget->currentIndex(), 1);
        mail_->OkPushButton->click();
        QVERIFY(mail_->isVisible());
        QCOMPARE(Shown(), QStringLiteral("second forced"));
        mail_->OkPushButton->click();
        QVERIFY(!mail_->isVisible());
        QCOMPARE(UnreadForced(), 0u);

        // The last check found none: a forced mail stored now waits for
        // the next check, even when a forced mail is closed meanwhile.
        Store(Mail("late forced", 5, 4));
        CaMsgInfo_t shown = Mail("read forced", 1, 5);
        window_->ShowMailMessageView(&shown);
        mail_->OkPushButton->click();
        QVERIFY(!mail_->isVisible());
        CaMsgInfo_t normal = Mail("later normal", 0, 6);
        window_->ShowMailMessageView(&normal);
        mail_->OkPushButton->click();
        QVERIFY(!mail_->isVisible());
        QCOMPARE(UnreadForced(), 1u);
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    CaMailTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ca_mail_test.moc"
