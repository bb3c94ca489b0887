// The main menu and its button: entries, signal icon, update badge and the
// painted column.
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"

#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>

using tavello::test::PlayerFixture;

namespace {

// The icon exists only as an image rule in the button's style sheet, so the tests read the level
// from the file name in that text.
QString IconOf(const MainMenu &menu) {
    return menu.signalView->styleSheet();
}

// The width the entry's style leaves its text: the button less its padding.
int TextRoom(QPushButton *entry) {
    // The style is asked the way it is when it paints: initFrom copies the entry's rectangle,
    // state and font, and the contents rectangle then takes off the padding set by the style
    // sheet. The result therefore depends on the sheet in force and on the entry's current size.
    QStyleOptionButton option;
    option.initFrom(entry);
    option.text = entry->text();
    return entry->style()->subElementRect(QStyle::SE_PushButtonContents, &option, entry).width();
}

} // namespace

// One fixture serves all tests, while each test makes its own menu. The application style sheet
// and the display language outlive a test, so a test that changes them puts them back.
class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }

    void startState() {
        MainMenu menu;
        // Only the start and the end of the rule are compared, because the folder in between
        // depends on where the application lies.
        QVERIFY(IconOf(menu).endsWith(QStringLiteral("/image/MainMenu/signal-0.png);}")));
        QVERIFY(IconOf(menu).startsWith(QStringLiteral("QPushButton{image: url(")));
        // A backslash is an escape character in a style sheet, so the path has to be written with
        // forward slashes.
        QVERIFY(!IconOf(menu).contains(QLatin1Char('\\')));
        QCOMPARE(menu.updateTooltip->styleSheet(), QString());
        QVERIFY(!menu.SearchBt->isChecked() && !menu.TvGuideBt->isChecked() &&
                !menu.SettigBt->isChecked());
        QCOMPARE(menu.SearchBt->text(), QStringLiteral("SEARCH"));
        QCOMPARE(menu.signalTile->text(), QStringLiteral("Signal"));
    }

    // The rows sit on both sides of each limit: 1 to 33 is level 1, 34 to 66 level 2, 67 to 99
    // level 3 and only 100 is level 4. Values outside 0 to 100, here -1 and 101, fall back to
    // level 0 like no signal at all.
    void signalLevels_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("level");
        const int cases[][2] = {{-1, 0}, {0, 0},  {1, 1},  {33, 1},  {34, 2},
                                {66, 2}, {67, 3}, {99, 3}, {100, 4}, {101, 0}};
        for (const auto &row : cases) {
            // The value becomes the name of the row, so a failure says which value went wrong.
            QTest::addRow("%d", row[0]) << row[0] << row[1];
        }
    }
    void signalLevels() {
        QFETCH(int, value);
        QFETCH(int, level);
        MainMenu menu;
        menu.SetSignalIcon(value);
        QVERIFY(IconOf(menu).endsWith(QStringLiteral("signal-%1.png);}").arg(level)));
    }

    // The player's and the stick's update are remembered separately and the badge shows while
    // either is pending. Here the player's is set, the stick's "no update" must not clear it, and
    // the badge goes only when the player's is withdrawn too.
    void badgeFollowsBothKinds() {
        MainMenu menu;
        menu.HavePlayerUpdate(QString(), QString(), QString(), true);
        QVERIFY(menu.updateTooltip->styleSheet().contains(QStringLiteral("exclamation.png")));
        menu.StickHaveUpdate(QString(), QString(), QString(), false);
        QVERIFY(menu.updateTooltip->styleSheet().contains(QStringLiteral("exclamation.png")));
        menu.HavePlayerUpdate(QString(), QString(), QString(), false);
        QCOMPARE(menu.updateTooltip->styleSheet(), QString());
    }

    // A click on an entry that is already checked leaves it checked but still sends its signal,
    // hence the count of 2. Checking another entry unchecks the first.
    void entriesStayExclusive() {
        MainMenu menu;
        QSignalSpy search(&menu, &MainMenu::SearchBtClickedSignal);
        QSignalSpy guide(&menu, &MainMenu::TvGuideBtClickedSignal);
        menu.SearchBt->click();
        menu.SearchBt->click();
        QVERIFY(menu.SearchBt->isChecked());
        QCOMPARE(search.count(), 2);
        menu.TvGuideBt->click();
        QVERIFY(menu.TvGuideBt->isChecked());
        QVERIFY(!menu.SearchBt->isChecked());
        QCOMPARE(guide.count(), 1);
    }

    // The caption and the icon lead to the same signal, one per click, so the two clicks give 2.
    // Neither is an entry, and SETTINGS therefore stays checked.
    void signalTextAndIconReportOnce() {
        MainMenu menu;
        menu.SettigBt->click();
        QSignalSpy info(&menu, &MainMenu::SignalInfoClickedSignal);
        menu.signalTile->click();
        menu.signalView->click();
        QCOMPARE(info.count(), 2);
        QVERIFY(menu.SettigBt->isChecked());
    }

    // The reset is silent: whoever listens to toggled is not told. The click at the end shows that
    // the entries can still be checked after it.
    void resetUnchecksWithoutToggled() {
        MainMenu menu;
        menu.SettigBt->click();
        QSignalSpy toggled(menu.SettigBt, &QPushButton::toggled);
        menu.ResetButtons();
        QVERIFY(!menu.SettigBt->isChecked());
        QCOMPARE(toggled.count(), 0);
        menu.TvGuideBt->click();
        QVERIFY(menu.TvGuideBt->isChecked());
    }

    // Each entry shows its whole text in the menu's own width, in either
    // language, checked, with the update badge beside SETTINGS.
    void entriesFitTheirButtons_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(KvPlayerManager::kEnglish);
        QTest::newRow("German") << int(KvPlayerManager::kGerman);
    }
    void entriesFitTheirButtons() {
        QFETCH(int, language);
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        // The order matters: the style sheet is built from the manager after the language is set,
        // and the menu is made last so that it starts with both.
        manager->SetOsdLanguage(language);
        qApp->setStyleSheet(ApplicationStyleSheet(*manager));
        MainMenu menu;
        menu.resize(259, 515);
        menu.HavePlayerUpdate(QString(), QString(), QString(), true);
        for (QPushButton *entry : {menu.SearchBt, menu.TvGuideBt, menu.SettigBt}) {
            // Clicking checks the entry, so its text is measured in the checked state, whose style
            // may differ from the normal one.
            entry->click();
            menu.show();
            // The layout and the style have to be applied before the entry's room can be measured.
            QCoreApplication::processEvents();
            const int text = entry->fontMetrics().horizontalAdvance(entry->text());
            QVERIFY2(text <= TextRoom(entry),
                     qPrintable(QStringLiteral("%1: text %2 px, room %3 px")
                                    .arg(entry->text())
                                    .arg(text)
                                    .arg(TextRoom(entry))));
            QVERIFY(menu.MainWeiget->geometry().contains(entry->geometry()));
        }
        // A text that needs more room could also be met by a wider menu, which would let the check
        // above pass; the width must still be 259.
        QCOMPARE(menu.width(), 259);
        menu.SettigBt->click();
        QCOMPARE(menu.SettigBt->text(), language == KvPlayerManager::kGerman
                                            ? QStringLiteral("EINSTELLUNGEN")
                                            : QStringLiteral("SETTINGS"));
        // Both settings belong to the whole process and would otherwise carry over into the tests
        // that follow.
        qApp->setStyleSheet(QString());
        manager->SetOsdLanguage(KvPlayerManager::kEnglish);
    }

    // Green column left of the 38-pixel strip; the menu draws its shadow
    // there, the button leaves it transparent.
    void paintedColumns() {
        MainMenu menu;
        menu.resize(259, 515);
        // grab renders the widget without showing it. The second point read, x = 259 - 20 = 239,
        // lies inside the strip, which starts at 259 - 38 = 221.
        const QImage menuPicture = menu.grab().toImage();
        QCOMPARE(menuPicture.pixelColor(10, 500), QColor(QStringLiteral("#84bc34")));
        QVERIFY(menuPicture.pixelColor(259 - 20, 500).alpha() > 0);
        MainMenuButton button;
        button.resize(94, 447);
        const QImage buttonPicture = button.grab().toImage();
        QCOMPARE(buttonPicture.pixelColor(10, 440), QColor(QStringLiteral("#84bc34")));
        // Here the strip starts at 94 - 38 = 56, so x = 74 lies inside it and must be fully
        // transparent.
        QCOMPARE(buttonPicture.pixelColor(94 - 20, 440).alpha(), 0);
        QCOMPARE(button.MainBt->width(), 54);
        QSignalSpy clicked(button.MainBt, &QPushButton::clicked);
        button.MainBt->click();
        QCOMPARE(clicked.count(), 1);
    }

private:
    PlayerFixture fixture_;
};

// The application object has to exist before any widget and outlive the test object, so it is
// declared first.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    MainMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_menu_test.moc"
