// The menu list page, its row list with the right-button menu, the CI menu
// on it, and the enquiry dialog, driven as the main window drives them.
#include "menu_fixture.h"
#include "menu_page_rows.h"

#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/ci_ca/menu_list_view.h"

#include "shell_test_main.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tavello::test;

namespace {

// Sends a right-button request to the row list at position; while the menu
// runs, whileOpen gets it (or null when none opened) and the menu is
// closed. Answers whether a menu opened.
bool RightClick(CiMenuList &list, const QPoint &position,
                const std::function<void(QMenu *)> &whileOpen = {}) {
    bool opened = false;
    // Queued before the request is sent, because sendEvent does not return while the menu runs:
    // the timer then fires inside the menu's own event loop. Without a menu, sendEvent returns at
    // once and processEvents below fires it, so the locals captured by reference are still alive
    // either way.
    QTimer::singleShot(0, [&] {
        // Null when no popup is open, and also when the open popup is not a menu.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        opened = menu != nullptr;
        if (whileOpen) {
            whileOpen(menu);
        }
        if (menu != nullptr) {
            // Ends the menu's event loop, without which sendEvent would not come back. whileOpen
            // runs first, as it needs the entries of the open menu.
            menu->close();
        }
    });
    // Takes the position twice, in the viewport's coordinates and on the screen; the event goes to
    // the viewport, which is what receives mouse requests in an item view.
    QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                            list.viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(list.viewport(), &event);
    QCoreApplication::processEvents();
    return opened;
}

// Compares the whole text, so "Delete" does not find "Delete all". Null when no entry matches.
QAction *MenuAction(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Five pixels above the lower edge of the viewport. This is free of rows only while the list is
// short; the callers add a single row.
QPoint EmptyArea(const CiMenuList &list) {
    return QPoint(10, list.viewport()->height() - 5);
}

} // namespace

// Each test builds its own widgets, so none depends on another or on the order they run in.
class CiMenuViewsTest : public QObject {
    Q_OBJECT

private slots:
    void PageSignalsReportButtonsAndRows();
    void RemoveItemOutsideTheRowsChangesNothing();
    void ClearEmptiesTitleSubtitleAndRows();
    void ButtonPageZeroShowsNoButton();
    void RightButtonMenuIsOffUntilSwitchedOn();
    void DeleteAfterARequestOverEmptySpaceReportsNoRow();
    void CiMenuShowsTitleSubtitleAndChoiceRows_data();
    void CiMenuShowsTitleSubtitleAndChoiceRows();
    void ChoiceForRowSkipsLeftOutChoices();
    void CiMenuStartsOnBackAndExitPage();
    void TextWithoutTerminatorIsReadToItsLength();
    void EnquiryReturnAnswersAndEscapeDoesNot();
    void EnquiryBlindFlagSwitchesEchoMode();
    void EnquiryInputStopsAtMaximumLength();
    void SecondEnquiryStartsEmptyAndFocused();
};

void CiMenuViewsTest::PageSignalsReportButtonsAndRows() {
    MenuListView page;
    page.show();
    for (const char *text : {"first", "second", "third"}) {
        page.AddItem(QString::fromLatin1(text));
    }
    QSignalSpy rows(&page, &MenuListView::MenuViewItemClickedSig);
    // The signal must carry the row counted from 0: a click on "third" reports 2.
    ClickRow(page, 2);
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.at(0).at(0).toInt(), 2);

    QSignalSpy back(&page, &MenuListView::MenuViewBackPushButtonClickedSig);
    QSignalSpy exit(&page, &MenuListView::MenuViewExitPushButtonClickedSig);
    QSignalSpy ok(&page, &MenuListView::MenuViewOkButtonClickedSig);
    // click() works on an enabled button even if it is not visible, so all three can be tested
    // although Back and OK are not on the same button page.
    page.BackPushButton->click();
    page.ExitPushButton->click();
    page.OkButton->click();
    QCOMPARE(back.count(), 1);
    QCOMPARE(exit.count(), 1);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(page.BackPushButton->text(), QStringLiteral("Back"));
    QCOMPARE(page.ExitPushButton->text(), QStringLiteral("Exit"));
    QCOMPARE(page.OkButton->text(), QStringLiteral("OK"));
    QCOMPARE(page.size(), QSize(660, 400));
    QVERIFY(page.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(page.windowModality(), Qt::WindowModal);
}

void CiMenuViewsTest::RemoveItemOutsideTheRowsChangesNothing() {
    MenuListView page;
    page.AddItem(QStringLiteral("a"));
    page.AddItem(QStringLiteral("b"));
    // -1 and 2 are the nearest indexes outside the valid rows 0 and 1, one on either side.
    page.RemoveItem(-1);
    page.RemoveItem(2);
    QCOMPARE(Rows(page), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    page.RemoveItem(0);
    QCOMPARE(Rows(page), QStringList{QStringLiteral("b")});
}

void CiMenuViewsTest::ClearEmptiesTitleSubtitleAndRows() {
    MenuListView page;
    // Clearing a page that was never filled must work too, since a page may be emptied before its
    // first menu.
    page.Clear();
    QCOMPARE(page.listWidget->count(), 0);
    page.SetTitle(QStringLiteral("Title"));
    page.SetSubtitle(QStringLiteral("Subtitle"));
    page.AddItem(QStringLiteral("row"));
    page.Clear();
    QVERIFY(page.CiMenuTitle->text().isEmpty());
    QVERIFY(page.CiMenuSubtitle->text().isEmpty());
    QCOMPARE(page.listWidget->count(), 0);
}

void CiMenuViewsTest::ButtonPageZeroShowsNoButton() {
    MenuListView page;
    page.show();
    // A new page starts on index 2, the page with Back and Exit, so the change to no buttons below
    // is a real one.
    QCOMPARE(page.ButtonStackedWidget->currentIndex(), 2);
    page.SetButtonPage(MenuListView::kNoButtons);
    // Searches all levels below the page, so the buttons inside the stacked pages are covered. The
    // page has to be shown first: in a hidden window no button is visible and the check would
    // prove nothing.
    for (QPushButton *button : page.findChildren<QPushButton *>()) {
        QVERIFY2(!button->isVisible(), qPrintable(button->objectName()));
    }
    page.SetButtonPage(MenuListView::kOkButton);
    QVERIFY(page.OkButton->isVisible());
    QVERIFY(!page.BackPushButton->isVisible());
}

void CiMenuViewsTest::RightButtonMenuIsOffUntilSwitchedOn() {
    MenuListView page;
    page.show();
    page.AddItem(QStringLiteral("row"));
    CiMenuList &list = *page.listWidget;
    // visualItemRect answers in viewport coordinates, which is what RightClick expects.
    const QPoint onRow = list.visualItemRect(list.item(0)).center();
    QSignalSpy deletes(&list, &CiMenuList::MouseRightButtonDeleteSig);
    // Before the switch the same click must open nothing, so the difference further down comes
    // from SetRightMenuEnabled alone.
    QVERIFY(!RightClick(list, onRow));

    list.SetRightMenuEnabled(true);
    QStringList entries;
    // The texts are collected and the entry triggered while the menu is open; the helper closes it
    // afterwards.
    QVERIFY(RightClick(list, onRow, [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            entries << action->text();
        }
        MenuAction(menu, QStringLiteral("Delete"))->trigger();
    }));
    QCOMPARE(entries, (QStringList{QStringLiteral("Delete"), QStringLiteral("Delete all")}));
    QCOMPARE(deletes.count(), 1);
    // The signal carries the row under the mouse at the request, here 0.
    QCOMPARE(deletes.at(0).at(0).toInt(), 0);
    QCOMPARE(list.findChild<QMenu *>()->objectName(), QStringLiteral("MoutseRightButtonMenu"));
}

void CiMenuViewsTest::DeleteAfterARequestOverEmptySpaceReportsNoRow() {
    MenuListView page;
    page.show();
    page.AddItem(QStringLiteral("row"));
    CiMenuList &list = *page.listWidget;
    list.SetRightMenuEnabled(true);
    // A first request over row 0 gives the list a row it could remember. The later requests over
    // empty space must report -1 and not this old 0.
    QVERIFY(RightClick(list, list.visualItemRect(list.item(0)).center()));

    QSignalSpy deletes(&list, &CiMenuList::MouseRightButtonDeleteSig);
    QSignalSpy deleteAll(&list, &CiMenuList::MouseRightButtonDeleteAllSig);
    int entries = 0;
    QVERIFY(RightClick(list, EmptyArea(list), [&](QMenu *menu) {
        entries = menu->actions().size();
        MenuAction(menu, QStringLiteral("Delete"))->trigger();
    }));
    // Both entries are offered over empty space as well; only the row they report differs.
    QCOMPARE(entries, 2);
    QVERIFY(RightClick(list, EmptyArea(list), [&](QMenu *menu) {
        MenuAction(menu, QStringLiteral("Delete all"))->trigger();
    }));
    QCOMPARE(deletes.count(), 1);
    QCOMPARE(deletes.at(0).at(0).toInt(), -1);
    QCOMPARE(deleteAll.count(), 1);
    QCOMPARE(deleteAll.at(0).at(0).toInt(), -1);
}

void CiMenuViewsTest::CiMenuShowsTitleSubtitleAndChoiceRows_data() {
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("rows");
    // Four choices give two rows: the lone dash and the empty text are dropped, and the others
    // keep their order.
    QTest::newRow("separator and empty choice left out")
        << QStringList{"Smartcard", "-", "Change PIN", ""}
        << QStringList{"Smartcard", "Change PIN"};
    QTest::newRow("no choices") << QStringList{} << QStringList{};
    QStringList many;
    // The numbers repeat after 99, so choice 100 is "00" again like choice 0. Equal texts must
    // each keep a row of their own: 255 choices, 255 rows.
    for (int i = 0; i < 255; ++i) {
        many << QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    QTest::newRow("255 choices of two bytes") << many << many;
}

void CiMenuViewsTest::CiMenuShowsTitleSubtitleAndChoiceRows() {
    QFETCH(QStringList, choices);
    QFETCH(QStringList, rows);
    std::vector<std::string> items;
    for (const QString &choice : choices) {
        items.push_back(choice.toStdString());
    }
    CiMenu page;
    // An earlier menu is shown first, so that the next one has to replace title, subtitle and rows
    // instead of adding to them.
    MenuFixture earlier("Earlier", "Earlier subtitle", {"old row"});
    page.SetMenu(earlier.Menu());
    MenuFixture menu("Tavello CAM", "Main menu", items, "Press OK");
    page.SetMenu(menu.Menu());
    QCOMPARE(page.CiMenuTitle->text(), QStringLiteral("Tavello CAM"));
    QCOMPARE(page.CiMenuSubtitle->text(), QStringLiteral("Main menu"));
    QCOMPARE(Rows(page), rows);
    // The fourth text of the menu must not appear in any label of the page, wherever that label
    // sits.
    for (QLabel *label : page.findChildren<QLabel *>()) {
        QVERIFY(!label->text().contains(QStringLiteral("Press OK")));
    }

    // Empty titles have to overwrite those of the menu before; a page that skipped empty texts
    // would still show "Tavello CAM".
    MenuFixture untitled("", "", items);
    page.SetMenu(untitled.Menu());
    QVERIFY(page.CiMenuTitle->text().isEmpty());
    QVERIFY(page.CiMenuSubtitle->text().isEmpty());
    // A null menu empties the page and, unlike Clear, also drops the row-to-choice table, so even
    // row 0 has no choice any more.
    page.SetMenu(nullptr);
    QCOMPARE(page.listWidget->count(), 0);
    QCOMPARE(page.ChoiceForRow(0), -1);
}

void CiMenuViewsTest::ChoiceForRowSkipsLeftOutChoices() {
    CiMenu page;
    page.show();
    // Five choices with two left out: rows 0, 1 and 2 stand for choices 0, 2 and 4.
    MenuFixture menu("Tavello CAM", "Main menu", {"Smartcard", "-", "Change PIN", "", "Info"});
    page.SetMenu(menu.Menu());
    QSignalSpy rows(&page, &MenuListView::MenuViewItemClickedSig);
    ClickRow(page, 1);
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.at(0).at(0).toInt(), 1);
    // As the main window answers: it empties the page, then sends the choice.
    page.Clear();
    // The table must outlive Clear. Row 1 is choice 2, and 2 + 1 = 3 is the number the module
    // expects.
    QCOMPARE(page.ChoiceForRow(1) + 1, 3);
    QCOMPARE(page.ChoiceForRow(0), 0);
    QCOMPARE(page.ChoiceForRow(2), 4);
    // One past the last row and one before the first both answer -1, never a neighbouring choice.
    QCOMPARE(page.ChoiceForRow(3), -1);
    QCOMPARE(page.ChoiceForRow(-1), -1);
}

void CiMenuViewsTest::CiMenuStartsOnBackAndExitPage() {
    CiMenu page;
    QCOMPARE(page.ButtonStackedWidget->currentIndex(), 2);
    QCOMPARE(page.BackPushButton->text(), QStringLiteral("Back"));
    // The texts come from the module, so they are shown as plain text; a label left on automatic
    // format would interpret text that looks like markup.
    QCOMPARE(page.CiMenuTitle->textFormat(), Qt::PlainText);
    QCOMPARE(page.CiMenuSubtitle->textFormat(), Qt::PlainText);
}

void CiMenuViewsTest::TextWithoutTerminatorIsReadToItsLength() {
    CiMenu page;
    MenuFixture menu("Title", "Sub", {"Hello"});
    page.SetMenu(menu.Menu());
    // The exact comparison fails as soon as one byte beyond the five of "Hello" is read.
    QCOMPARE(Rows(page), QStringList{QStringLiteral("Hello")});
    QCOMPARE(page.CiMenuTitle->text(), QStringLiteral("Title"));
}

void CiMenuViewsTest::EnquiryReturnAnswersAndEscapeDoesNot() {
    EnqInputMessageBox box;
    box.show();
    QApplication::setActiveWindow(&box);
    // Shortcuts reach only the active window, so the keys below would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.ClearInput();
    QSignalSpy ok(&box, &EnqInputMessageBox::OKButtonClickedSig);
    QSignalSpy exit(&box, &EnqInputMessageBox::ExitPushButtonClickedSig);
    // Through the window, as the window system delivers keys.
    QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
    // Escape must neither answer nor leave, and the dialog stays open, as the later keys need it.
    QCOMPARE(ok.count(), 0);
    QCOMPARE(exit.count(), 0);
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    // A shortcut clicks the button animated, a moment later.
    QTRY_COMPARE(ok.count(), 1);
    box.ExitPushButton->click();
    QCOMPARE(exit.count(), 1);
    // The Exit button only reports the click. Hiding the box is left to whoever listens to the
    // signal.
    QVERIFY(box.isVisible());

    // Also after the texts were set again for another language.
    box.RetranslateTexts();
    // Setting a button's text replaces its shortcut, so Return works here only if RetranslateTexts
    // puts the shortcut back.
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    QTRY_COMPARE(ok.count(), 2);
    QVERIFY(box.SubTitleLabel->text().isEmpty());
    QCOMPARE(box.HintLabel->textFormat(), Qt::PlainText);
}

void CiMenuViewsTest::EnquiryBlindFlagSwitchesEchoMode() {
    EnqInputMessageBox box;
    box.SetBlindMode(1);
    QCOMPARE(box.InputLineEdit->echoMode(), QLineEdit::Password);
    box.SetBlindMode(0);
    QCOMPARE(box.InputLineEdit->echoMode(), QLineEdit::Normal);
    // Only 0 and 1 change the mode. 7 comes after 0 and leaves it Normal, so the flag is not
    // simply tested for being nonzero.
    box.SetBlindMode(7);
    QCOMPARE(box.InputLineEdit->echoMode(), QLineEdit::Normal);
    box.SetBlindMode(1);
    // The counterpart: 2 after 1 keeps Password, so an unknown value does not fall back to
    // readable input either.
    box.SetBlindMode(2);
    QCOMPARE(box.InputLineEdit->echoMode(), QLineEdit::Password);
}

void CiMenuViewsTest::EnquiryInputStopsAtMaximumLength() {
    EnqInputMessageBox box;
    box.SetMaxLength(4);
    // Six keys against a limit of four: 5 and 6 are dropped and the first four stay.
    QTest::keyClicks(box.InputLineEdit, QStringLiteral("123456"));
    QCOMPARE(box.GetInputText(), QStringLiteral("1234"));
}

void CiMenuViewsTest::SecondEnquiryStartsEmptyAndFocused() {
    EnqInputMessageBox box;
    box.show();
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.SetTitle(QStringLiteral(" "));
    box.SetHint(QStringLiteral("PIN"));
    box.ClearInput();
    QTest::keyClicks(box.InputLineEdit, QStringLiteral("12"));
    // Moves the focus away, so that the line can have it at the end only through the second
    // ClearInput.
    box.ExitPushButton->setFocus();
    box.SetHint(QStringLiteral("New PIN"));
    box.ClearInput();
    QVERIFY(box.GetInputText().isEmpty());
    // hasFocus is true only in an active window, which is why the test waited for activation at
    // the start.
    QVERIFY(box.InputLineEdit->hasFocus());
    QCOMPARE(box.HintLabel->text(), QStringLiteral("New PIN"));
}

TAVELLO_SHELL_TEST_MAIN(CiMenuViewsTest)
#include "ci_menu_views_test.moc"
