// The CA mail list on the receiver's real message store ("ccamsg.bin" in a
// temporary data folder), the mail popup and the notification button.
#include "german_texts.h"
#include "menu_page_rows.h"

#include "ca_records.h"
#include "data_folder.h"
#include "wait_with_events.h"

#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_notify_view.h"
#include "overlays/ci_ca/mail_message_view.h"

#include "runtime/sm_task.h"
#include "stick/app/ccamsg.h"

#include "shell_test_main.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>

namespace {

using namespace tavello::test;

// QCOMPARE returns only from this helper: a failed save marks the test as failed, but the calling
// test function runs on.
void Store(const CaMsgInfo_t &record) {
    QCOMPARE(CCAMsg_File_SaveOneMessage(&record), 0);
}

// The count starts at 99 so that a call that leaves it untouched cannot pass for an empty store.
uint32_t StoredCount() {
    uint32_t count = 99;
    CCAMsg_File_Option(MSG_OPT_GET_MSG_CNT_ALL, &count);
    return count;
}

} // namespace

// The slots share one message store, and init() empties it before each test function and each data
// row, so every test stores what it needs and its rows count from 1. Lists and popups are made
// afresh in each test. The list tests go through the store and Reload(); the popup and button
// tests drive the widgets directly.
class CaMailViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void EmptyStoreShowsNoMessage();
    void StoredMailsAreNumberedAndUnreadOnesMarked();
    void DeleteErasesTheRowsMessageAndRenumbers();
    void DeleteAllEmptiesTheStore();
    void TextIsReadToItsLengthInsideTheField_data();
    void TextIsReadToItsLengthInsideTheField();
    void PopupStartsOnTitlePageWithOk();
    void ContentGoesToTheLabelOfTheCurrentPage();
    void BlinkingShowsLongAndHidesShort();
    void ClearWhileHiddenKeepsThePopupHidden();
    void DurationExpiryStopsBothTimersOnce();
    void LanguageChangeRenamesButtonsAndTitle();
    void LanguageChangeReachesTheListsMarksAndMenu();
    void NotifyButtonPagesAndClicks();
};

// The data folder is installed before CCAMsg_Init(), because the store lives in it.
void CaMailViewsTest::initTestCase() {
    InstallDataFolder();
    SM_Init();
    QCOMPARE(CCAMsg_Init(), 0);
}

void CaMailViewsTest::init() {
    // The erase call's own result is not looked at; the count that follows decides, and if it is
    // not 0 Qt Test does not run the test function.
    CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, nullptr);
    QCOMPARE(StoredCount(), 0u);
}

void CaMailViewsTest::EmptyStoreShowsNoMessage() {
    MailMessageList list;
    QCOMPARE(list.ButtonStackedWidget->currentIndex(), 1);
    list.Reload();
    QCOMPARE(Rows(list), QStringList{QStringLiteral("No Message")});
    QCOMPARE(list.CiMenuTitle->text(), QStringLiteral("Conditional Access"));
    QCOMPARE(list.CiMenuSubtitle->text(), QStringLiteral("Message"));
    QVERIFY(list.GetMessage(0) == nullptr);
    // The "No Message" row has no record behind it, so deleting row 0 changes nothing and the row
    // stays.
    list.ListItemMoutseRightButtonDeleteSlot(0);
    QCOMPARE(Rows(list), QStringList{QStringLiteral("No Message")});
}

void CaMailViewsTest::StoredMailsAreNumberedAndUnreadOnesMarked() {
    Store(StoredMail("first", CCAMSG_STATUS_READ, 1));
    Store(StoredMail("second", CCAMSG_STATUS_NEW, 2));
    Store(StoredMail("third", CCAMSG_STATUS_READ, 3));
    MailMessageList list;
    list.Reload();
    QCOMPARE(Rows(list), (QStringList{QStringLiteral("1 first"), QStringLiteral("2 [NEW]second"),
                                      QStringLiteral("3 third")}));
    // GetMessage() takes rows counted from 0 and gives null on both sides of the range: with three
    // mails, rows 0 to 2 are valid, -1 and 3 are not.
    QVERIFY(list.GetMessage(-1) == nullptr);
    QVERIFY(list.GetMessage(3) == nullptr);
    QVERIFY(list.GetMessage(2) != nullptr);
    // The index in the record counts from 0 as well: the row that reads "3 third" carries 2.
    QCOMPARE(list.GetMessage(2)->m_bIndex, uint8_t{2});

    // Marked read as the main window confirms it: the mark goes on reload.
    uint32_t number = list.GetMessage(1)->m_bIndex;
    // The option takes the message number through a pointer, so the record's index is first copied
    // into a uint32_t of its own.
    QCOMPARE(CCAMsg_File_Option(MSG_OPT_SET_MSG_READ, &number), 0);
    list.Reload();
    QCOMPARE(list.listWidget->item(1)->text(), QStringLiteral("2 second"));
}

void CaMailViewsTest::DeleteErasesTheRowsMessageAndRenumbers() {
    Store(StoredMail("first", CCAMSG_STATUS_READ, 1));
    Store(StoredMail("second", CCAMSG_STATUS_NEW, 2));
    Store(StoredMail("third", CCAMSG_STATUS_READ, 3));
    MailMessageList list;
    list.Reload();
    // The slot updates both store and list, with no Reload() from the caller: row 1 goes, and "3
    // third" becomes "2 third".
    list.ListItemMoutseRightButtonDeleteSlot(1);
    QCOMPARE(Rows(list), (QStringList{QStringLiteral("1 first"), QStringLiteral("2 third")}));
    QCOMPARE(StoredCount(), 2u);
    // Row -1 stands for no row, and nothing is erased.
    list.ListItemMoutseRightButtonDeleteSlot(-1);
    QCOMPARE(StoredCount(), 2u);
}

void CaMailViewsTest::DeleteAllEmptiesTheStore() {
    Store(StoredMail("first", CCAMSG_STATUS_NEW, 1));
    Store(StoredMail("second", CCAMSG_STATUS_READ, 2));
    MailMessageList list;
    list.Reload();
    // Unlike the single deletion, deleting all does not depend on the row: -1 still empties the
    // store.
    list.ListItemMoutseRightButtonDeleteAllSlot(-1);
    QCOMPARE(Rows(list), QStringList{QStringLiteral("No Message")});
    QCOMPARE(StoredCount(), 0u);
}

void CaMailViewsTest::TextIsReadToItsLengthInsideTheField_data() {
    QTest::addColumn<int>("dataLength");
    QTest::addColumn<int>("shown");
    QTest::newRow("full field, no zero byte") << 512 << 512;
    QTest::newRow("length shorter than the text") << 3 << 3;
}

void CaMailViewsTest::TextIsReadToItsLengthInsideTheField() {
    QFETCH(int, dataLength);
    QFETCH(int, shown);
    // The text is 512 times 'x', and the length is then overwritten with the row's value. With 3
    // the list must show "1 xxx", although more text follows in the field. The 'y' put in m_bPad1
    // does not belong to the text, so the comparison fails if it gets into the row.
    CaMsgInfo_t record = StoredMail(std::string(512, 'x'), CCAMSG_STATUS_READ, 7);
    record.m_wDataLen = static_cast<uint16_t>(dataLength);
    record.m_bPad1 = 'y';
    Store(record);
    MailMessageList list;
    list.Reload();
    QCOMPARE(Rows(list), QStringList{QStringLiteral("1 ") + QString(shown, QLatin1Char('x'))});
}

void CaMailViewsTest::PopupStartsOnTitlePageWithOk() {
    MailMessageView view;
    QCOMPARE(view.MainStackedWidget->currentIndex(), 0);
    QCOMPARE(view.ButtonStackedWidget->currentIndex(), 1);
    QCOMPARE(view.TitleLabel->text(), QStringLiteral("Message"));
    QCOMPARE(view.OkPushButton->text(), QStringLiteral("OK"));
    QCOMPARE(view.GetMessageIndex(), 0);
    QCOMPARE(view.windowModality(), Qt::WindowModal);
    // Plain text makes the labels show any markup in a mail as the characters it consists of.
    QCOMPARE(view.Contentlabel->textFormat(), Qt::PlainText);
    QCOMPARE(view.NoTitleContentlabel->textFormat(), Qt::PlainText);

    QSignalSpy ok(&view, &MailMessageView::OkButtonClickedSig);
    QSignalSpy yes(&view, &MailMessageView::YesButtonClickedSig);
    QSignalSpy no(&view, &MailMessageView::NoButtonClickedSig);
    // click() also works on a button whose stack page is not on show, as long as the button is
    // enabled, so no page change is needed here.
    view.OkPushButton->click();
    view.YesPushButon->click();
    view.NoPushButton->click();
    QCOMPARE(ok.count() + yes.count() + no.count(), 3);
}

void CaMailViewsTest::ContentGoesToTheLabelOfTheCurrentPage() {
    MailMessageView view;
    CaMsgInfo_t record = StoredMail("text", CCAMSG_STATUS_NEW, 9);
    record.m_bIndex = 4;
    record.m_wMsgType = 5;
    view.SetMessage(&record);
    QCOMPARE(view.GetMessageIndex(), 4);
    QCOMPARE(view.GetMessageType(), 5);
    // SetContentText() writes to the label of the page that is current at the time of the call, so
    // the page has to be set first. Going back to page 0 afterwards does not move the text.
    view.SetMainPage(1);
    view.SetContentText(QStringLiteral("no title"));
    view.SetMainPage(0);
    QCOMPARE(view.NoTitleContentlabel->text(), QStringLiteral("no title"));
    QVERIFY(view.Contentlabel->text().isEmpty());
    view.Clear();
    QVERIFY(view.NoTitleContentlabel->text().isEmpty());
    QCOMPARE(view.GetMessageIndex(), 0);
    QCOMPARE(view.GetMessageType(), 0);
}

void CaMailViewsTest::BlinkingShowsLongAndHidesShort() {
    MailMessageView view;
    view.show();
    view.StartFlashingTimer(0);
    QVERIFY(view.FlashingTimer()->isActive());
    QCOMPARE(view.FlashingTimer()->interval(), 1000);
    // The slot is called by hand, so both phases are checked without waiting: each call flips the
    // visibility and sets the length of the phase that begins, 100 ms hidden or 1000 ms shown.
    view.FlashingTimerExpireSlot();
    QVERIFY(!view.isVisible());
    QVERIFY(view.HiddenPhase());
    QCOMPARE(view.FlashingTimer()->interval(), 100);
    view.FlashingTimerExpireSlot();
    QVERIFY(view.isVisible());
    QVERIFY(!view.HiddenPhase());
    QCOMPARE(view.FlashingTimer()->interval(), 1000);

    // The same rhythm on the running timer, a hundred times faster, read at
    // each tick: the hidden phase lasts a millisecond, too short to poll.
    view.SetTimerDivisor(100);
    QList<QPair<bool, int>> ticks;
    // This lambda is connected after the view's own slot, and Qt calls slots in the order of
    // connection, so it sees the state after the flip. The first tick reads hidden with 100 / 100
    // = 1 ms, the second visible with 1000 / 100 = 10 ms.
    connect(view.FlashingTimer(), &QTimer::timeout, &view,
            [&] { ticks << qMakePair(view.isVisible(), view.FlashingTimer()->interval()); });
    view.StartFlashingTimer(0);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 2, 2000);
    // More ticks may have come in before the wait looked again, so only the first two are
    // compared.
    QCOMPARE(ticks.mid(0, 2), (QList<QPair<bool, int>>{{false, 1}, {true, 10}}));
}

void CaMailViewsTest::ClearWhileHiddenKeepsThePopupHidden() {
    MailMessageView view;
    view.show();
    view.StartFlashingTimer(0);
    view.FlashingTimerExpireSlot();
    QVERIFY(!view.isVisible());
    // Clear() ends the hidden phase without showing the popup, and stops both timers so that no
    // later tick brings it back.
    view.Clear();
    QVERIFY(!view.isVisible());
    QVERIFY(!view.HiddenPhase());
    QVERIFY(!view.FlashingTimer()->isActive());
    QVERIFY(!view.DurationTimer()->isActive());
}

void CaMailViewsTest::DurationExpiryStopsBothTimersOnce() {
    MailMessageView view;
    view.SetTimerDivisor(100);
    view.show();
    QSignalSpy expired(&view, &MailMessageView::DurationTimerExpireSig);
    view.StartFlashingTimer(0);
    view.StartDurationTimer(3);
    // Three seconds divided by 100 give 30 ms.
    QCOMPARE(view.DurationTimer()->interval(), 30);
    QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 2000);
    QVERIFY(!view.FlashingTimer()->isActive());
    QVERIFY(!view.DurationTimer()->isActive());
    // Three more periods, 90 ms, go by to show that the duration timer does not fire again.
    QVERIFY(tavello::test::PassTimersDueWithin(std::chrono::milliseconds(3 * 30)));
    QCOMPARE(expired.count(), 1);
}

void CaMailViewsTest::LanguageChangeRenamesButtonsAndTitle() {
    MailMessageView view;
    GermanTexts german;
    QVERIFY(german.Loaded());
    // The popup was made in English; its texts are set anew by this call.
    view.RetranslateTexts();
    QCOMPARE(view.TitleLabel->text(), QStringLiteral("Nachricht"));
    QVERIFY(view.YesPushButon->text() != QStringLiteral("YES"));
    QVERIFY(view.NoPushButton->text() != QStringLiteral("NO"));
    // The expected text is looked up rather than written out, so the check holds even if the
    // German word is also "OK".
    QCOMPARE(view.OkPushButton->text(), QCoreApplication::translate("MailMessageView", "OK"));
}

// The list made in English follows a change to German: its OK button, the
// unread mark of its rows and its right-button menu.
void CaMailViewsTest::LanguageChangeReachesTheListsMarksAndMenu() {
    Store(StoredMail("second", CCAMSG_STATUS_NEW, 2));
    MailMessageList list;
    list.Reload();
    GermanTexts german;
    QVERIFY(german.Loaded());
    list.RetranslateTexts();
    // The unread mark is part of the row's text, so the rows are built again after the language
    // change.
    list.Reload();
    QCOMPARE(Rows(list), QStringList{QStringLiteral("1 [NEU]second")});
    // The button's text is translated in the context of MenuListView, not of MailMessageList.
    QCOMPARE(list.OkButton->text(), QCoreApplication::translate("MenuListView", "OK"));
    QStringList entries;
    // The menu entries are actions that are direct children of the list widget; the option leaves
    // out actions deeper down.
    for (const QAction *action :
         list.listWidget->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        entries << action->text();
    }
    QCOMPARE(entries, (QStringList{QStringLiteral("Löschen"), QStringLiteral("Alle löschen")}));
}

void CaMailViewsTest::NotifyButtonPagesAndClicks() {
    MailMessageNotifyView button;
    QCOMPARE(button.MailMessageStack->currentIndex(), 1);
    QVERIFY(button.testAttribute(Qt::WA_TranslucentBackground));
    button.SetIconPage(0);
    QCOMPARE(button.MailMessageStack->currentWidget(), button.page);
    button.SetIconPage(1);
    QCOMPARE(button.MailMessageStack->currentWidget(), button.page_2);
    QSignalSpy clicked(&button, &MailMessageNotifyView::MailMessagePushButtonClickedSig);
    // Both buttons lead to the same signal, whichever icon page is current: page_2 stays current
    // for both clicks.
    button.MailMessageA->click();
    QCOMPARE(clicked.count(), 1);
    button.MailMessageM->click();
    QCOMPARE(clicked.count(), 2);
}

TAVELLO_SHELL_TEST_MAIN(CaMailViewsTest)
#include "ca_mail_views_test.moc"
