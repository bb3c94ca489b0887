// The language chooser popup: rows added at run time with one exclusive
// check among them and "INACTIVE", the choice reported by row index.
#include "overlays/captions/sub_title_language_view.h"

#include "offscreen_screen_leak.h"

#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

class LanguagePopupTest : public QObject {
    Q_OBJECT

private slots:
    // A click on an unchecked row reports its index once and closes the
    // popup; a hidden row keeps the indices of the rows after it.
    void hiddenRowKeepsIndices() {
        SubTitleLanguageView popup;
        QCOMPARE(popup.AddLanguage(QStringLiteral("EN"), false, false), 0);
        QCOMPARE(popup.AddLanguage(QStringLiteral("NULL"), false, true), 1);
        QCOMPARE(popup.AddLanguage(QStringLiteral("DE"), false, false), 2);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QVERIFY(popup.LanguageButton(0)->isVisible());
        QVERIFY(!popup.LanguageButton(1)->isVisible());
        QVERIFY(popup.LanguageButton(2)->isVisible());
        QVERIFY(popup.LanguageButton(2)->y() > popup.LanguageButton(0)->y());

        QSignalSpy chosen(&popup, &SubTitleLanguageView::LanguageButtonCheckedSig);
        QSignalSpy inactive(&popup, &SubTitleLanguageView::InActiveButtonCheckedSig);
        popup.LanguageButton(2)->click();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.SubtitleInActiveBt->isChecked());
        QCOMPARE(inactive.count(), 0);

        // The checked row again: nothing.
        popup.show();
        popup.LanguageButton(2)->click();
        QCOMPARE(chosen.count(), 1);
    }

    // Adding a checked row reports nothing; emptying reports "INACTIVE"
    // only when a row was checked.
    void clearReportsInactiveOnlyAfterARow() {
        SubTitleLanguageView popup;
        QSignalSpy chosen(&popup, &SubTitleLanguageView::LanguageButtonCheckedSig);
        QSignalSpy inactive(&popup, &SubTitleLanguageView::InActiveButtonCheckedSig);
        popup.AddLanguage(QStringLiteral("EN"), false, false);
        popup.Clear();
        QCOMPARE(inactive.count(), 0);
        QCOMPARE(popup.Count(), 0);

        popup.AddLanguage(QStringLiteral("DE"), true, false);
        QCOMPARE(chosen.count(), 0);
        QVERIFY(!popup.SubtitleInActiveBt->isChecked());
        popup.Clear();
        QCOMPARE(inactive.count(), 1);
        QVERIFY(popup.SubtitleInActiveBt->isChecked());
        QCOMPARE(popup.Count(), 0);
    }

    void setCheckedReportsAndIgnoresMissingRows() {
        SubTitleLanguageView popup;
        QSignalSpy chosen(&popup, &SubTitleLanguageView::LanguageButtonCheckedSig);
        popup.SetChecked(0);
        QCOMPARE(chosen.count(), 0);
        QVERIFY(popup.SubtitleInActiveBt->isChecked());
        popup.AddLanguage(QStringLiteral("CS"), false, false);
        popup.AddLanguage(QStringLiteral("RU"), false, false);
        popup.SetChecked(1);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 1);
    }

    // Fixed-size constraint: one row more makes the popup taller, emptying
    // gives the first height back.
    void growsAndShrinksWithRows() {
        SubTitleLanguageView popup;
        popup.RetranslateTexts();
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        const int empty = popup.height();
        popup.AddLanguage(QStringLiteral("EN"), false, false);
        popup.AddLanguage(QStringLiteral("DE"), false, false);
        QTRY_VERIFY(popup.height() > empty);
        popup.Clear();
        QTRY_COMPARE(popup.height(), empty);
        QCOMPARE(popup.SubtitleInActiveBt->text(), QStringLiteral("INACTIVE"));
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    LanguagePopupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_popup_test.moc"
