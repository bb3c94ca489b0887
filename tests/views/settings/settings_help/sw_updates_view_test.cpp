// The software-update page: the page each pair of pending flags shows, the
// values and composed lines on it (plain text, as they come), the stick
// row, the texts after a language change and the download buttons.
#include "settings/sw_updates_view.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"

#include <QSignalSpy>
#include <QTest>

using tavello::test::PlayerFixture;

// Each test builds its own page and feeds it through the calls that report versions and flags,
// then reads the labels and the current page of the stacked widget directly.
class SWUpdatesViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }
    // The language is held by the shared manager and outlives a view, so it is put back after each
    // test; otherwise the English texts expected elsewhere would depend on the order of the tests.
    void cleanup() { KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish); }

    void startsWithoutUpdatesShowingThePlayersOwnVersion() {
        SWUpdatesView view;
        QCOMPARE(view.stackedWidget->currentWidget(), view.NoNewVersion);
        QVERIFY(view.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(view.LastOnLineDate_4->text(),
                 QStringLiteral("Last online-syncronization date: none yet"));
        QCOMPARE(view.PlayerCurrentVersion_3->text(), QStringLiteral("Current player version"));
        // Before an update has been reported the page takes the version from the manager. A later
        // PlayerHaveUpdate replaces it with the version it is given.
        QCOMPARE(view.PlayerCurrentVersionValue_3->text(),
                 KvPlayerManager::GetInstance()->GetPlayerVersion());
        // The stick row stays hidden until SetStickCurrentVersion is called;
        // stickRowShowsWithTheFirstStickVersion follows it from there.
        QVERIFY(view.StickCurrentVersion_2->isHidden());
        QVERIFY(view.StickCurrentVersionValue_2->isHidden());
        for (QLabel *hidden : {view.LastOnLineDate, view.LastOnLineDate_2, view.LastOnLineDate_3}) {
            QVERIFY(hidden->isHidden());
        }
        QCOMPARE(view.UpdateBt_1->text(),
                 QStringLiteral("Download the new version\n(recommended)"));
    }

    // The page depends on both flags together: player alone gives PlayerHaveNewVersion, both give
    // PlayerStickHaveNew, neither gives NoNewVersion. The stick alone is covered by
    // valuesAreShownAsPlainText. Each call changes one flag and must leave the other standing.
    void pageFollowsBothPendingFlags() {
        SWUpdatesView view;
        view.PlayerHaveUpdate(QStringLiteral("1.0.0.1"), QStringLiteral("1.0.0.2"),
                              QStringLiteral("2.1.2027"), true);
        QCOMPARE(view.stackedWidget->currentWidget(), view.PlayerHaveNewVersion);
        QCOMPARE(view.PlayerNewVersionValue->text(), QStringLiteral("1.0.0.2"));
        QCOMPARE(view.NewPlayerVersionDate->text(),
                 QStringLiteral("This software version is up to date as of: 2.1.2027"));
        view.StickHaveUpdate(QStringLiteral("1.2-104"), QStringLiteral("1.2-105"),
                             QStringLiteral("3.1.2027"), true);
        QCOMPARE(view.stackedWidget->currentWidget(), view.PlayerStickHaveNew);
        QCOMPARE(view.StickNewVersionValue_2->text(), QStringLiteral("1.2-105"));
        // Empty values replace the earlier ones: "1.2-105" gives way to an empty text, and the
        // date line keeps only its wording. The page falls back to the player's, whose flag is
        // still set.
        view.StickHaveUpdate(QStringLiteral("1.2-105"), QString(), QString(), false);
        QCOMPARE(view.stackedWidget->currentWidget(), view.PlayerHaveNewVersion);
        QCOMPARE(view.StickNewVersionValue->text(), QString());
        QCOMPARE(view.NewStickVersionDate->text(),
                 QStringLiteral("This software version is up to date as of: "));
        // Two reports have named a current stick version by now, but they don't uncover the row.
        QVERIFY(view.StickCurrentVersion_2->isHidden());
        view.PlayerHaveUpdate(QStringLiteral("1.0.0.2"), QStringLiteral("1.0.0.2"),
                              QStringLiteral("2.1.2027"), false);
        QCOMPARE(view.stackedWidget->currentWidget(), view.NoNewVersion);
        QCOMPARE(view.PlayerCurrentVersionValue_3->text(), QStringLiteral("1.0.0.2"));
    }

    // Versions and dates come from the network and from the stick: markup
    // in them is shown, not read.
    void valuesAreShownAsPlainText() {
        SWUpdatesView view;
        view.StickHaveUpdate(QStringLiteral("1.2-105"), QStringLiteral("<b>9</b>"),
                             QStringLiteral("1.1.2030"), true);
        QCOMPARE(view.stackedWidget->currentWidget(), view.StickHaveNewVersion);
        QCOMPARE(view.StickNewVersionValue->text(), QStringLiteral("<b>9</b>"));
        // text() returns the string as it was set in either format, so the comparison above can't
        // tell whether the tags would be interpreted. QLabel's default format would take
        // "<b>9</b>" for rich text; the format has to be checked as well.
        QCOMPARE(view.StickNewVersionValue->textFormat(), Qt::PlainText);
        QCOMPARE(view.NewStickVersionDate->text(),
                 QStringLiteral("This software version is up to date as of: 1.1.2030"));
        QCOMPARE(view.NewStickVersionDate->textFormat(), Qt::PlainText);
        // As rich text this would make the label look for a picture instead of showing the
        // characters.
        view.SetLastOnlineSyncDate(QStringLiteral("<img src=\"x.png\">"));
        QCOMPARE(view.LastOnLineDate_4->textFormat(), Qt::PlainText);
        view.PlayerHaveUpdate(QStringLiteral("<i>1</i>"), QString(), QString(), false);
        QCOMPARE(view.PlayerCurrentVersionValue_3->textFormat(), Qt::PlainText);
    }

    void stickRowShowsWithTheFirstStickVersion() {
        SWUpdatesView view;
        view.StickHaveUpdate(QStringLiteral("1.2-104"), QString(), QString(), false);
        // The value is filled in although its label is hidden, so it is already there when the row
        // appears.
        QCOMPARE(view.StickCurrentVersionValue_2->text(), QStringLiteral("1.2-104"));
        QVERIFY(view.StickCurrentVersionValue_2->isHidden());
        view.SetStickCurrentVersion(QStringLiteral("1.2-105"));
        QVERIFY(!view.StickCurrentVersion_2->isHidden());
        QVERIFY(!view.StickCurrentVersionValue_2->isHidden());
        QCOMPARE(view.StickCurrentVersion_2->text(), QStringLiteral("Device software version"));
        // The same version stands on several pages, each with its own label, and one call has to
        // reach the three of them.
        for (QLabel *value : {view.StickCurrentVersionValue, view.StickCurrentVersionValue_2,
                              view.StickCurrentVersionValue_3}) {
            QCOMPARE(value->text(), QStringLiteral("1.2-105"));
        }
        // Knowing a version is not the same as a pending update: the page stays where it was.
        QCOMPARE(view.stackedWidget->currentWidget(), view.NoNewVersion);
    }

    void syncDateShowsOnlyOnThePageWithoutUpdates() {
        SWUpdatesView view;
        view.SetLastOnlineSyncDate(QStringLiteral("13.12.26 01:00"));
        // The four labels get the new text, though three are hidden; visibility is decided
        // separately from the content.
        for (QLabel *line : {view.LastOnLineDate, view.LastOnLineDate_2, view.LastOnLineDate_3,
                             view.LastOnLineDate_4}) {
            QCOMPARE(line->text(),
                     QStringLiteral("Last online-syncronization date: 13.12.26 01:00"));
        }
        QVERIFY(!view.LastOnLineDate_4->isHidden());
        QVERIFY(view.LastOnLineDate->isHidden());
    }

    void germanTextsKeepValuesAndPage() {
        SWUpdatesView view;
        view.SetLastOnlineSyncDate(QStringLiteral("13.12.26 01:00"));
        view.PlayerHaveUpdate(QStringLiteral("1.0.0.1"), QStringLiteral("1.0.0.2"),
                              QStringLiteral("2.1.2027"), true);
        // The manager's language comes first, then the call that renews the texts. The view keeps
        // the reported values itself and composes its lines from them again.
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
        view.RetranslateTexts();
        QCOMPARE(view.stackedWidget->currentWidget(), view.PlayerHaveNewVersion);
        QCOMPARE(view.PlayerNewVersionValue->text(), QStringLiteral("1.0.0.2"));
        QCOMPARE(view.PlayerCurrentVersion->text(), QStringLiteral("Aktuelle Player-Version"));
        // Only the end is compared, which shows that the date survived the change. For the sync
        // line the check that it no longer starts with "Last" shows that its wording did change.
        QVERIFY(view.NewPlayerVersionDate->text().endsWith(QStringLiteral(": 2.1.2027")));
        QVERIFY(view.LastOnLineDate_4->text().endsWith(QStringLiteral(": 13.12.26 01:00")));
        QVERIFY(!view.LastOnLineDate_4->text().startsWith(QStringLiteral("Last")));
    }

    void everyDownloadButtonAsksForTheUpdateOnce() {
        SWUpdatesView view;
        view.PlayerHaveUpdate(QString(), QString(), QString(), true);
        QSignalSpy update(&view, &SWUpdatesView::UpdateNowSig);
        int expected = 0;
        // The stacked widget shows one page at a time, but click() also works on an enabled button
        // that isn't on display. The count has to grow by exactly one per button: 1, 2, 3.
        for (QPushButton *button : {view.UpdateBt_1, view.UpdateBt_2, view.UpdateBt_3}) {
            QCOMPARE(button->minimumSize(), QSize(330, 68));
            QCOMPARE(button->maximumSize(), QSize(330, 68));
            button->click();
            QCOMPARE(update.count(), ++expected);
        }
        // A button can be used again after its first click, which brings the count to 4. Asking
        // for the download doesn't clear the pending flag either, so the page stays.
        view.UpdateBt_1->click();
        QCOMPARE(update.count(), 4);
        QCOMPARE(view.stackedWidget->currentWidget(), view.PlayerHaveNewVersion);
    }

private:
    PlayerFixture fixture_;
};

// The application object comes first because the views are widgets, and the test object is gone
// before it is.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    SWUpdatesViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sw_updates_view_test.moc"
