// The main window built as the program builds it, on a virtual X screen of
// 1920 x 1080: first geometry and title bar, the recorded wiring against
// its table, the display language at start and on a switch, placement of
// the overlays, the picture formats and the guide refresh under the
// play-list lock.
#include "kv_player.h"
#include "overlay_geometry.h"

#include "guide/search_view.h"
#include "guide/tv_guide_view.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/video_render_view.h"
#include "scan/auto_search_view.h"
#include "scan/channel_detailed_info_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"
#include "settings/audio_and_video_setting_view.h"
#include "settings/common_setting_view.h"
#include "settings/kv_faq_and_support_view.h"
#include "settings/kv_manual_view.h"
#include "settings/setting_view.h"
#include "settings/sw_updates_view.h"
#include "start/initial_view.h"
#include "start/layer.h"
#include "view_list_items.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "last_online_sync_date.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "player_fixture.h"
#include "settings.h"
#include "wait_with_events.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

using tavello::test::PlayerFixture;

namespace {

// Every shown top-level window (the main window and its overlays, each a
// window of its own) is exposed and has handled its paint: what a grab of
// the X screen shows is drawn.
bool ShownWindowsDrawn() {
    // The lambda is the condition the wait asks for, within 30 seconds. Its outcome is kept in
    // exposed and returned only after the events below are handled, so a caller has to check the
    // result: after a timeout it is false.
    const bool exposed = tavello::test::WaitWithEvents(
        "every shown window exposed",
        [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                // A visible widget without a window handle has no native window yet and counts as
                // not exposed. Hidden top-level widgets are passed over, since they never become
                // exposed.
                if (widget->isVisible() &&
                    (widget->windowHandle() == nullptr || !widget->windowHandle()->isExposed())) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(30));
    // An exposed window may still have its paint waiting in the queue. Delivering the posted
    // events and then the pending ones lets that paint happen before a caller grabs the screen.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return exposed;
}

// File-level state, because a Qt message handler is a plain function pointer and cannot carry an
// object. The list outlives a test function, so a user clears it before installing the handler.
QStringList g_connectWarnings;
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy of the messages that mention QObject::connect, whatever their type, and hands all
// messages on, so that the test log still shows them.
void RecordConnectWarnings(QtMsgType type, const QMessageLogContext &context,
                           const QString &message) {
    if (message.contains(QStringLiteral("QObject::connect"))) {
        g_connectWarnings.append(message);
    }
    // The pointer stays null until qInstallMessageHandler has returned and its result is stored. A
    // message that arrives in between must not be passed on through it.
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    }
}

// One row of the wiring table. The members stand in the order of the file's columns, and
// WiringTable fills them by position, so the two orders must change together. A non-empty waitsFor
// marks a connection that the window does not make yet.
struct TableRow {
    QString step, sender, signal, receiver, slot, type, waitsFor;
};

// Reads the table afresh on each call. A file that cannot be opened gives an empty list, which the
// wiring test then reports as a difference in size from the recorded connections.
QList<TableRow> WiringTable() {
    QList<TableRow> rows;
    QFile file(QStringLiteral(TAVELLO_MAINWINDOW_TESTS "/wiring_table.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return rows;
    }
    while (!file.atEnd()) {
        // readLine keeps the line's end. Left in place, it would become part of the last column,
        // and an empty waitsFor would then read as filled.
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // split keeps empty parts, so an empty column in the middle does not shift those after it.
        // value() gives an empty string past the end: a row with six columns simply gets an empty
        // waitsFor.
        const QStringList f = line.split(QLatin1Char('\t'));
        rows.append(
            {f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), f.value(6)});
    }
    return rows;
}

// Brings a signature to the spelling Qt's meta-object system uses, so that the table may be
// written as in the source: "f(const QString &)" becomes "f(QString)".
QString Normalised(const QString &signature) {
    return QString::fromLatin1(QMetaObject::normalizedSignature(signature.toLatin1().constData()));
}

// The style's title-bar height, never below the form's 27.
int TitleBarHeight() {
    // A style that reports 20 gives 27 here, one that reports 40 gives 40.
    return std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 27);
}

} // namespace

// Runs the main window through Qt Test, which calls init before and cleanup after each row of a
// test function, and calls the functions in the order of their declaration. Most functions get a
// new fixture and window; the ones named in UsesTheWindowOnly stand together and pass one window
// on from row to row. Stored settings must be written before Build, because the window takes them
// up while it is built.
class KvPlayerTest : public QObject {
    Q_OBJECT

private:
    // Declared before window_ and therefore destroyed after it: the window is built on options
    // made from the fixture and must go first. The explicit resets below keep the same order.
    std::unique_ptr<PlayerFixture> fixture_;
    // Null from init until the test function calls Build, unless the shared window is carried
    // over.
    std::unique_ptr<KvPlayer> window_;
    // Whether window_ is the one the functions that only use the window
    // share, and its first geometry, which each of their rows starts from.
    bool shared_ = false;
    // Has a meaning only while shared_ is true.
    QRect firstGeometry_;

    // The functions, declared one after the other, that only open, place
    // and close views on a window as built with the fixture's defaults;
    // then the language switch, which ends in the language it started
    // from, and last the update found.
    static bool UsesTheWindowOnly() {
        // The names must match the slots exactly. A function that is missing here still runs, but
        // init throws the shared window away before each of its rows, so each row pays for a new
        // one.
        static const QSet<QByteArray> functions = {
            "fullAreaOverlaysFollowTheWindow", "detailsOpenAtTheMainMenu",
            "guideOpensRightOfTheMainMenu",    "menuPanelsCloseEachOther",
            "settingPanelsAfterAResize",       "pictureFormatsSizeTheRenderView",
            "switchingTwiceRepeatsTheStep",    "playerUpdateReachesThePageAndBothMenus"};
        return functions.contains(QTest::currentTestFunction());
    }

    // The window as the program builds it, with its outside world kept on
    // this machine: no checker, no name look-up, the update description
    // asked of a closed loopback port.
    void Build() {
        // Dereferences the fixture, so init must have run, or the test function must have put a
        // new fixture in place.
        KvPlayer::Options options = TestWindowOptions(*fixture_);
        window_ = std::make_unique<KvPlayer>(options);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // For the functions that only use the window: one window for all their
    // rows, built by the first. Each row finds it at its first geometry
    // with the row before's overlays put away.
    void BuildOnceForUsingTheWindow() {
        if (shared_) {
            // Calling a slot by name goes through the meta-object, so the slot need not be public,
            // and a wrong name makes the call return false. Within one thread the slot runs
            // directly: its effects are there when the call returns.
            QVERIFY(QMetaObject::invokeMethod(window_.get(), "HideChildrenWindow"));
            window_->setGeometry(firstGeometry_);
            // The X server may confirm a new geometry later. The check therefore runs the event
            // loop until the window reports it, so that a row does not begin with the previous
            // row's size.
            QTRY_COMPARE(window_->geometry(), firstGeometry_);
            return;
        }
        Build();
        // Set only after Build, so that cleanup keeps this window for the next row and init leaves
        // it alone.
        shared_ = true;
        firstGeometry_ = window_->geometry();
    }

private slots:
    // Either leaves the shared window and its fixture untouched, or takes both down and prepares a
    // new fixture without a window. The first path needs both conditions: a shared window must
    // exist, and the function about to run must be one of those that may use it.
    void init() {
        if (shared_ && UsesTheWindowOnly()) {
            return;
        }
        shared_ = false;
        window_.reset();
        fixture_.reset();
        // languageAtStart changes the process-wide default locale. Setting it again here, before
        // the new fixture is made, keeps a German row from deciding the language of the tests
        // after it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture_ = std::make_unique<PlayerFixture>();
        KvPlayerManager *manager = fixture_->Init();
        manager->SetUpdateServerUrl(QStringLiteral("http://127.0.0.1:9"));
        qApp->setStyleSheet(ApplicationStyleSheet(*manager));
        // The play-list stores must exist before the test function runs: refreshReadsUnderTheLock
        // adds an entry to them before it builds the window.
        CreatePlayListDataBases();
    }
    void cleanup() {
        // A failed row may have stopped anywhere, with views open or the language switched, so its
        // window is not passed on. With shared_ false the next row builds a new one.
        if (shared_ && !QTest::currentTestFailed()) {
            return; // the next row or function may use it
        }
        shared_ = false;
        window_.reset();
        fixture_.reset();
    }
    // When the last function run is one that shares the window, for example because functions were
    // chosen on the command line, cleanup has left window and fixture alive. They are released
    // here, while the application object still exists.
    void cleanupTestCase() {
        shared_ = false;
        window_.reset();
        fixture_.reset();
    }

    void firstGeometryAndTitleBar() {
        Build();
        const int T = TitleBarHeight();
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen == QSize(1920, 1080)) {
            // The window is centred without its title bar: (1920 - 1338) / 2 is 291 and (1080 -
            // 753) / 2 is 163, rounded down. The title bar height is then added to the height
            // only.
            QCOMPARE(window_->geometry(), QRect(291, 163, 1338, 753 + T));
        } else {
            // A small screen: the form's minimum width, the default
            // proportion, the form's minimum height kept on top of it.
            QCOMPARE(screen, QSize(1280, 720));
            // In numbers: 1195 * 753 / 1338 is 672, so the position is (42, 24).
            QCOMPARE(window_->pos(), QPoint((1280 - 1195) / 2, (720 - 1195 * 753 / 1338) / 2));
            // With a title bar of 27 the height would be 672 + 27 = 699, so the minimum of 708
            // applies; with one of 40 it is 712.
            QCOMPARE(window_->size(), QSize(1195, std::max(1195 * 753 / 1338 + T, 708)));
        }
        QCOMPARE(window_->maximumSize(), screen);
        QVERIFY(window_->width() <= screen.width() && window_->height() <= screen.height());
        QCOMPARE(window_->TitleWidget->height(), T);
        // The buttons are 33 x 20 at a title bar of 27 and grow with it in whole pixels. A height
        // of 40 gives 48 x 29, since the product is formed before the division rounds down.
        const QSize button(33 * T / 27, 20 * T / 27);
        for (QPushButton *b : {window_->minBt, window_->maxBt, window_->norBt, window_->closeBt}) {
            QCOMPARE(b->size(), button);
        }
        QVERIFY(window_->windowTitle().startsWith(QStringLiteral("Tavello TV Player (v")));
        QCOMPARE(window_->WindowsTitle->text(), window_->windowTitle());
        QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window_->stackedWidget->currentWidget(), window_->mediaView);
        QCOMPARE(window_->MaxNorSatcke->currentIndex(), 0);
        QVERIFY(window_->NextButton_7->isHidden());
        // The overlay tests further down take the title bar height from this global, so it has to
        // agree with what the window really uses.
        QCOMPARE(g_titleBarHeight, T);

        // The overlays are windows of their own: the picture is the X
        // screen's.
        QVERIFY(ShownWindowsDrawn());
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QDir().mkpath(QStringLiteral(TAVELLO_TEST_ARTIFACTS));
        // Saved before the pixels are looked at, so that the picture is there to inspect when the
        // check below fails.
        QVERIFY(picture.save(
            QStringLiteral(TAVELLO_TEST_ARTIFACTS "/window-%1.png").arg(screen.width())));
        const QRect area = window_->geometry();
        // The grab starts at the screen's origin, so the window's screen coordinates index the
        // picture directly. Sampling every seventh pixel in both directions is enough to tell a
        // drawn window from an area of one colour, and the loops stop at the first pixel that
        // differs from the corner.
        const QColor corner = picture.pixelColor(area.topLeft());
        bool varied = false;
        for (int y = area.top(); y < area.bottom() && !varied; y += 7) {
            for (int x = area.left(); x < area.right() && !varied; x += 7) {
                varied = picture.pixelColor(x, y) != corner;
            }
        }
        QVERIFY(varied);
    }

    // The timers' intervals and modes are those of the window's timer
    // table.
    void timersOfTheTable() {
        Build();
        // Object name to interval in milliseconds and single-shot flag. The map sorts by name, so
        // its order says nothing about the order of Timers().
        const QMap<QString, QPair<int, bool>> table = {
            {"m_cursorHideTimer", {5000, true}},      {"m_manualSearchHideTimer", {5000, true}},
            {"m_progressHideTimer", {5000, true}},    {"m_volumeHideTimer", {5000, true}},
            {"m_channelsBtHoverTimer", {500, true}},  {"m_moreInfoHoverTimer", {500, true}},
            {"m_autoSearchUpdateTimer", {0, true}},   {"m_runTimeTimer", {300000, false}},
            {"m_offlineTimeTimer", {3600000, false}}, {"m_welcomeTimer", {30000, true}},
            {"m_layerHideTimer", {15000, true}},      {"m_stickUpdateTimer", {5000, false}},
            {"m_stickReportsTimer", {20000, true}},
        };
        // The order of this list matters: the last checks pick timers from it by index, so a timer
        // inserted in the middle changes what they look at.
        const QList<const QTimer *> timers = window_->Timers();
        // Together with the look-up of each name below, equal sizes mean that no timer of the
        // table is missing, as long as the names differ.
        QCOMPARE(timers.size(), table.size());
        for (const QTimer *timer : timers) {
            QVERIFY2(table.contains(timer->objectName()), qPrintable(timer->objectName()));
            const auto expected = table.value(timer->objectName());
            QCOMPARE(timer->interval(), expected.first);
            QCOMPARE(timer->isSingleShot(), expected.second);
        }
        // Running from the start: the run-time file and the online-time
        // record.
        QVERIFY(timers.at(8)->isActive());
        QVERIFY(timers.at(6)->isActive());
        QVERIFY(!timers.at(9)->isActive());
    }

    // Every connection goes through the recording helper, in the order of
    // the table, step by step; none makes Qt warn.
    void wiringFollowsTheTable() {
        g_connectWarnings.clear();
        // Installed around Build only, as the window makes its connections while it is being
        // built.
        g_previousHandler = qInstallMessageHandler(RecordConnectWarnings);
        Build();
        // Put back before the first check. A failing QVERIFY returns from the function at once and
        // would otherwise leave the recording handler in place for the tests that follow.
        qInstallMessageHandler(g_previousHandler);
        QVERIFY2(g_connectWarnings.isEmpty(), qPrintable(g_connectWarnings.join('\n')));

        // A reference into the window's own record. The pointers collected in made point into it
        // too, so nothing may be connected through the helper while the comparison runs.
        const auto &records = window_->Wiring().Records();
        int waiting = 0;
        // Each step is compared by itself, so order counts within a step, and a difference in one
        // step does not shift the rows of the next.
        for (const QString step :
             {"InitMembers", "StartNetworkCheck", "CreateChildren", "ConnectSignals"}) {
            QList<TableRow> expected;
            for (const TableRow &row : WiringTable()) {
                if (row.step != step) {
                    continue;
                }
                // Rows that wait for something are left out of the comparison but counted, so that
                // the total at the end still accounts for them.
                if (!row.waitsFor.isEmpty()) {
                    ++waiting;
                    continue;
                }
                expected.append(row);
            }
            QList<const WiringRecord *> made;
            for (const WiringRecord &record : records) {
                if (record.step == step) {
                    made.append(&record);
                }
            }
            // Must come before the loop, which reads both lists with the same index.
            QCOMPARE(made.size(), expected.size());
            for (int i = 0; i < made.size(); ++i) {
                const TableRow &row = expected[i];
                const WiringRecord &record = *made[i];
                const QString where =
                    QStringLiteral("%1 row %2: %3 %4").arg(step).arg(i).arg(row.sender, row.signal);
                QVERIFY2(record.sender == row.sender, qPrintable(where));
                // Only the table's side is normalised. The recorded signature is compared as it
                // stands, so it must already have Qt's normalised spelling.
                QVERIFY2(QString::fromLatin1(record.signal) == Normalised(row.signal),
                         qPrintable(where));
                QVERIFY2(record.receiver == row.receiver, qPrintable(where));
                QVERIFY2(QString::fromLatin1(record.slot) == Normalised(row.slot),
                         qPrintable(where));
                // Only the word "direct" asks for a direct connection; other text in that column,
                // or none, means the automatic type.
                const Qt::ConnectionType type = row.type == QStringLiteral("direct")
                                                    ? Qt::DirectConnection
                                                    : Qt::AutoConnection;
                QVERIFY2(record.type == type, qPrintable(where));
            }
        }
        // Finds what the loop cannot see: a row or a record whose step is none of the four. If the
        // table had 100 rows and 3 of them waited, exactly 97 records would have to exist.
        QCOMPARE(static_cast<int>(records.size()) + waiting, WiringTable().size());
    }

    void languageAtStart_data() {
        // The two choices are QVariant columns because they have three states: stored as true,
        // stored as false, and not stored at all, which an invalid QVariant stands for.
        QTest::addColumn<QLocale::Country>("country");
        QTest::addColumn<QVariant>("deutsch");
        QTest::addColumn<QVariant>("english");
        QTest::addColumn<bool>("german");
        QTest::newRow("empty file, Germany")
            << QLocale::Germany << QVariant() << QVariant() << true;
        QTest::newRow("empty file, elsewhere")
            << QLocale::UnitedStates << QVariant() << QVariant() << false;
        QTest::newRow("Deutsch") << QLocale::UnitedStates << QVariant(true) << QVariant(false)
                                 << true;
        // The country alone would give German here, as in the first row. Ending in English shows
        // that the stored choices count for more than the country, and that English wins between
        // the two.
        QTest::newRow("both true ends English")
            << QLocale::Germany << QVariant(true) << QVariant(true) << false;
    }
    void languageAtStart() {
        QFETCH(QLocale::Country, country);
        QFETCH(QVariant, deutsch);
        QFETCH(QVariant, english);
        QFETCH(bool, german);
        // A first start: a fresh data folder on a system of that country.
        QLocale::setDefault(
            QLocale(country == QLocale::Germany ? QLocale::German : QLocale::English, country));
        // init has already made a fixture under the English locale. It is released first, because
        // assigning the new one directly would construct it while the old one still existed.
        fixture_.reset();
        fixture_ = std::make_unique<PlayerFixture>();
        // The address set in init went to the manager as the earlier fixture had set it up, so it
        // is set again after this Init.
        fixture_->Init()->SetUpdateServerUrl(QStringLiteral("http://127.0.0.1:9"));
        // Both keys are written together or not at all, so the rows for an empty file really start
        // without either of them.
        if (deutsch.isValid()) {
            WriteSetting(QStringLiteral("OSDLanguageSetting"), QStringLiteral("OSDDeutschChecked"),
                         deutsch);
            WriteSetting(QStringLiteral("OSDLanguageSetting"), QStringLiteral("OSDEnglishChecked"),
                         english);
        }
        Build();
        QCOMPARE(window_->minBt->toolTip(),
                 german ? QStringLiteral("Minimieren") : QStringLiteral("Minimize"));
        // The text runs up to the closing bracket, so the two names cannot be taken for each
        // other: "MAIN-MENU.png" does not occur in "MAIN-MENU-de.png".
        const QString image = german ? QStringLiteral("/image/MainMenu/MAIN-MENU-de.png);")
                                     : QStringLiteral("/image/MainMenu/MAIN-MENU.png);");
        auto *menu = window_->findChild<MainMenu *>();
        auto *menuButton = window_->findChild<MainMenuButton *>();
        QVERIFY2(menu->styleSheet().contains(image), qPrintable(menu->styleSheet()));
        QVERIFY(menu->styleSheet().endsWith(QStringLiteral("image-position: top right;}")));
        QVERIFY(menuButton->styleSheet().contains(image));
        QVERIFY(menuButton->styleSheet().endsWith(QStringLiteral("image-position: top center;}")));
        // In a style sheet a backslash begins an escape, so a path written with backslashes would
        // not name the picture file.
        QVERIFY(!menu->styleSheet().contains(QLatin1Char('\\')));
        // The language page shows the language applied last, and the file
        // keeps it.
        auto *pages = window_->findChild<CommonSettingView *>();
        QCOMPARE(pages->ui.OSDDeutschBt->isChecked(), german);
        QCOMPARE(pages->ui.OSDEnglishBt->isChecked(), !german);
        // Read back after the start, so this also covers the rows that stored nothing: an empty
        // file in Germany must end with Deutsch true and English false.
        QSettings *settings = Settings::settings();
        QCOMPARE(settings->value(QStringLiteral("OSDLanguageSetting/OSDEnglishChecked")).toBool(),
                 !german);
        QCOMPARE(settings->value(QStringLiteral("OSDLanguageSetting/OSDDeutschChecked")).toBool(),
                 german);
    }

    // The scan, sorting and details views are made hidden, take part in the
    // language switch and get their stored choices at start.
    void scanViewsFollowLanguageAndSettings() {
        // Written before Build, because the views get their stored choices while the window is
        // built.
        WriteSetting(QStringLiteral("ChannelSorting"), QStringLiteral("Activate"), false);
        WriteSetting(QStringLiteral("ManualSearch"), QStringLiteral("ComboBoxIndex"), 3);
        Build();
        auto *sorting = window_->findChild<ChannelSortingView *>();
        auto *details = window_->findChild<ChannelDetailedInfoView *>();
        auto *manual = window_->findChild<ManualSearchView *>();
        auto *choice = window_->findChild<SearchChannelView *>();
        auto *automatic = window_->findChild<AutoSearchView *>();
        auto *start = window_->findChild<InitialView *>();
        // The list's type is spelled out because the pointers have different classes, from which
        // the compiler could not deduce a common one.
        for (QWidget *view :
             std::initializer_list<QWidget *>{sorting, details, manual, choice, automatic}) {
            QVERIFY(view);
            const char *name = view->metaObject()->className();
            // The views are children of the window by ownership, which is why findChild reaches
            // them, and yet top-level windows by their flags.
            QVERIFY2(view->isWindow() && !view->isVisible(), name);
            QVERIFY2(view->windowFlags() & Qt::FramelessWindowHint, name);
        }
        QVERIFY(start->isVisible());
        QVERIFY(sorting->NoRadioButton->isChecked() && !sorting->YesRadioButton->isChecked());
        QCOMPARE(manual->ChannelComboBox->currentIndex(), 3);

        // The five views are still hidden at this point. Their texts must change all the same, so
        // the switch may not be put off until a view is shown.
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "OSDDeutschBtClicked"));
        QCOMPARE(choice->AutomaticBt->text(), QStringLiteral("Automatisch"));
        QCOMPARE(manual->TitleLabel->text(), QStringLiteral("Manueller Sendersuchlauf"));
        QCOMPARE(sorting->NoRadioButton->text(), QStringLiteral("NEIN"));
        QCOMPARE(details->BackPushButton->text(), QStringLiteral("ZURÜCK"));
        QCOMPARE(automatic->TitleLabel->text(), QStringLiteral("Automatischer Sendersuchlauf"));
        QCOMPARE(start->LoadingTitle->text(), QStringLiteral("Die Software wird geladen"));
    }

    // Defaults: the custom list is active; a manual index that is not a
    // number selects the first channel.
    void scanViewsDefaultSettings() {
        WriteSetting(QStringLiteral("ManualSearch"), QStringLiteral("ComboBoxIndex"), "x");
        Build();
        auto *sorting = window_->findChild<ChannelSortingView *>();
        QVERIFY(sorting->YesRadioButton->isChecked());
        QCOMPARE(window_->findChild<ManualSearchView *>()->ChannelComboBox->currentIndex(), 0);
    }

    // The stored last online synchronisation is read with all its bits: a
    // date in 2128 stays in 2128.
    void lastOnlineSyncAfter2038() {
        // Larger than 32 bits can hold. Cut to 32 bits the value would be 5000000000 - 4294967296
        // = 705032704, a date in 1992, so a narrowing anywhere on the way shows in the text.
        const qint64 seconds = 5000000000LL;
        KvPlayerManager::GetInstance()->SetLastOfflineTime(seconds);
        Build();
        QCOMPARE(QDateTime::fromSecsSinceEpoch(seconds).date().year(), 2128);
        // Only the end of the line is compared, as the words before the date depend on the display
        // language.
        const QString shown = window_->findChild<SWUpdatesView *>()->LastOnLineDate->text();
        QVERIFY2(shown.endsWith(LastOnlineSyncDateText(seconds)), qPrintable(shown));
    }

    // The stored choices check their buttons at start; the checks reach
    // the window's slots.
    void storedChoicesAtStart_data() {
        // Maps full settings keys, "group/key", to values. Each row lists only the buttons it is
        // about; aspectMode is the mode the render view must be sized for.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<int>("aspectMode");
        // With nothing stored, one button from each of six groups has to be checked by default.
        QTest::newRow("empty file")
            << QVariantMap()
            << QStringList({"FullScreenBt", "AudioDeutschBt", "SubtitleLanguageInactiveBt",
                            "ZoomActiveBt", "AspectRatioDefaultBt", "ForgrounOffBt"})
            << 0;
        QTest::newRow("21:9 and 16:9: 21:9 only")
            << QVariantMap({{"AspectRatioSettingNew/AspectRatio21:9Checked", true},
                            {"AspectRatioSettingNew/AspectRatio16:9Checked", true}})
            << QStringList({"AspectRatio21_9Bt"}) << 2;
        // The audio and teletext values turn the defaults of the first row round, which shows that
        // a stored false is told apart from a missing key.
        QTest::newRow("both subtitle languages: Deutsch")
            << QVariantMap({{"SubtitleLanguageSetting/SubtitleDeutschChecked", true},
                            {"SubtitleLanguageSetting/SubtitleEnglishChecked", true},
                            {"AudioLanguageSetting/AudioDeutschChecked", false},
                            {"TeleTextSetting/FullScreenChecked", false},
                            {"TeleTextSetting/TransParentChecked", true}})
            << QStringList({"SubtitleLanguageDeutschBt", "AudioEnglishBt", "TransParentBt"}) << 0;
    }
    void storedChoicesAtStart() {
        QFETCH(QVariantMap, stored);
        QFETCH(QStringList, checked);
        QFETCH(int, aspectMode);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            Settings::settings()->setValue(it.key(), it.value());
        }
        Build();
        auto *pages = window_->findChild<CommonSettingView *>();
        // Looks the buttons up by object name, at any depth below the page. The pointer is tested
        // before it is used, so a misspelt name in a row fails with that name instead of crashing.
        for (const QString &name : checked) {
            auto *button = pages->findChild<QRadioButton *>(name);
            QVERIFY2(button && button->isChecked(), qPrintable(name));
        }
        // Holds for all rows, but matters in the one that stores both 21:9 and 16:9 as true: only
        // one of them may end up checked.
        QVERIFY(!pages->ui.AspectRatio16_9Bt->isChecked());
        // Shows that the checked button also reached the window's slot: the render view's maximum
        // size has to be the one worked out for this mode from the video widget's area.
        const QSize region =
            overlay_geometry::VideoDisplayRegion(window_->ViedeoWidget->rect(), aspectMode).size();
        QCOMPARE(window_->findChild<VideoRenderView *>()->maximumSize(), region);
    }

    // Full-area overlays follow the window, also after a resize and a move.
    void fullAreaOverlaysFollowTheWindow_data() {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QString>("overlayClass");
        // Which of the window's children of that class is meant, counted from 0. It is needed
        // because two overlays share the class Layer.
        QTest::addColumn<int>("index");
        QTest::newRow("status layer") << "ShowlayerView"
                                      << "HidelayerView"
                                      << "Layer" << 0;
        QTest::newRow("no-stick layer") << "ShowNoStickMessage"
                                        << "HideNoStickMessage"
                                        << "Layer" << 1;
        QTest::newRow("no-signal layer") << "ShowNoSignalLayer"
                                         << "HideNoSignalLayer"
                                         << "NoSignalLayer" << 0;
        QTest::newRow("automatic scan") << "ShowAutoSearchView"
                                        << "HideAutoSearchView"
                                        << "AutoSearchView" << 0;
        QTest::newRow("manual scan") << "ShowMannualSearchView"
                                     << "HideMannualSearchView"
                                     << "ManualSearchView" << 0;
        QTest::newRow("teletext view") << "ShowTeletextView"
                                       << "HideTeletextView"
                                       << "KvTeletextView" << 0;
        // Last: the rows before run with the start screen up, as a fresh
        // window has it.
        QTest::newRow("start screen") << "ShowInitialView"
                                      << "HideInitialView"
                                      << "InitialView" << 0;
    }
    void fullAreaOverlaysFollowTheWindow() {
        QFETCH(QString, show);
        QFETCH(QString, hide);
        QFETCH(QString, overlayClass);
        QFETCH(int, index);
        BuildOnceForUsingTheWindow();
        QWidget *overlay = nullptr;
        int seen = 0;
        // Only direct children are searched, so a widget of the same class inside another view is
        // not counted. seen grows on class matches only, since the right side of && is skipped
        // otherwise. For index 1 the first Layer compares 0 with 1 and is passed over, and the
        // second compares 1 with 1 and is taken.
        for (QWidget *child :
             window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QString::fromLatin1(child->metaObject()->className()) == overlayClass &&
                seen++ == index) {
                overlay = child;
            }
        }
        QVERIFY(overlay);
        QVERIFY(QMetaObject::invokeMethod(window_.get(), show.toLatin1().constData()));
        QVERIFY(overlay->isVisible());
        const int T = g_titleBarHeight;
        // Checked without waiting: the overlay must have its place as soon as the show slot
        // returns. After the resize and the move below, waiting is allowed, since those changes
        // arrive as events.
        QCOMPARE(overlay->geometry(), overlay_geometry::FullArea(window_->geometry(), T, false));
        window_->resize(1500, 850);
        QTRY_COMPARE(overlay->geometry(),
                     overlay_geometry::FullArea(window_->geometry(), T, false));
        window_->move(100, 80);
        // Both sides are worked out again on each attempt, so a window position that is reported
        // late does not matter.
        QTRY_COMPARE(overlay->pos(),
                     overlay_geometry::FullArea(window_->geometry(), T, false).topLeft());
        QVERIFY(QMetaObject::invokeMethod(window_.get(), hide.toLatin1().constData()));
        QTRY_VERIFY(!overlay->isVisible());
    }

    // The event details open over the main menu's place across the window
    // and are cleared when they close.
    void detailsOpenAtTheMainMenu() {
        BuildOnceForUsingTheWindow();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowMainMenu"));
        auto *details = window_->findChild<ChannelDetailedInfoView *>();
        // Gives the view a text, without which the check for an empty label after closing would
        // prove nothing.
        details->SetNameText(QStringLiteral("News"));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowChannelDetailedInfoView"));
        // The main menu has to be shown first, as its geometry is the reference. For a window 1338
        // wide the details become 1334 wide, at the menu's top left corner and with its height.
        const QRect M = window_->findChild<MainMenu *>()->geometry();
        QCOMPARE(details->geometry(),
                 QRect(M.topLeft(), QSize(window_->geometry().width() - 4, M.height())));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "HideChannelDetailedInfoView"));
        QVERIFY(details->isHidden());
        QVERIFY(details->NameLabel->text().isEmpty());
    }

    void guideOpensRightOfTheMainMenu() {
        BuildOnceForUsingTheWindow();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowMainMenu"));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowTvGuideView"));
        auto *menu = window_->findChild<MainMenu *>();
        auto *guide = window_->findChild<TvGuideView *>();
        QVERIFY(menu->isVisible() && guide->isVisible());
        QCOMPARE(
            menu->geometry().topLeft(),
            overlay_geometry::FullArea(window_->geometry(), g_titleBarHeight, false).topLeft());
        QCOMPARE(guide->pos(), overlay_geometry::RightOfMainMenu(menu->geometry()));
        QCOMPARE(guide->width(),
                 overlay_geometry::TvGuideWidth(window_->geometry(), menu->geometry()));
        QCOMPARE(guide->height(), menu->height());
        // Without this wait the grab below could catch menu and guide before they have painted.
        QVERIFY(ShownWindowsDrawn());
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(TAVELLO_TEST_ARTIFACTS "/menu-guide.png")));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "HideChildrenWindow"));
        QVERIFY(!menu->isVisible() && !guide->isVisible());
    }

    // The programme search, the guide and the settings menu share the
    // place right of the main menu: opening one closes the other two.
    void menuPanelsCloseEachOther() {
        BuildOnceForUsingTheWindow();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowMainMenu"));
        auto *menu = window_->findChild<MainMenu *>();
        // The search stands in the list twice so that it is also opened while another panel is up;
        // the first time none is.
        const QList<QPair<const char *, QWidget *>> panels = {
            {"ShowSearchView", window_->findChild<SearchView *>()},
            {"ShowTvGuideView", window_->findChild<TvGuideView *>()},
            {"ShowSettingView", window_->findChild<SettingView *>()},
            {"ShowSearchView", window_->findChild<SearchView *>()},
        };
        for (const auto &[show, panel] : panels) {
            QVERIFY(QMetaObject::invokeMethod(window_.get(), show));
            for (const auto &other : panels) {
                // Compares widgets, not positions in the list. The two search entries hold the
                // same pointer, so while the search is open both expect to see it visible.
                QVERIFY2(other.second->isVisible() == (other.second == panel), show);
            }
            QCOMPARE(panel->pos(), overlay_geometry::RightOfMainMenu(menu->geometry()));
            QCOMPARE(panel->height(), menu->height());
        }
    }

    // The panels of the settings menu cascade from it and end 2 px inside
    // the window's right edge, also after a resize and a move (the
    // audio-and-video menu keeps its own width, the update page takes it
    // as its maximum); the common settings page cascades from the settings
    // menu for its teletext and language pages and from the
    // audio-and-video menu for the other six.
    void settingPanelsAfterAResize_data() {
        // fromAudioVideoMenu names the menu the panel is placed against. endsInside says whether
        // the panel must reach exactly to 2 px before the window's right edge or only stay within
        // that limit.
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("panelClass");
        QTest::addColumn<bool>("fromAudioVideoMenu");
        QTest::addColumn<bool>("endsInside");
        QTest::newRow("audio and video") << "ShowAudioVideoSettingView"
                                         << "AudioAndVideoSettingView" << false << false;
        QTest::newRow("teletext") << "ShowTeleTextSetting"
                                  << "CommonSettingView" << false << true;
        QTest::newRow("display language") << "ShowOSDLanguageSettingView"
                                          << "CommonSettingView" << false << true;
        // The names complete the slot's name: "Zoom" gives "ShowZoomSettingView". Hardware
        // acceleration has a row of its own because its slot lacks the word "Setting".
        for (const char *page :
             {"AudioStream", "SubtitleLanguage", "Zoom", "AspectRatio", "Forgroun"}) {
            QTest::newRow(page) << QStringLiteral("Show%1SettingView").arg(page)
                                << "CommonSettingView" << true << true;
        }
        QTest::newRow("HardwareAcceleration") << "ShowHardwareAccelerationView"
                                              << "CommonSettingView" << true << true;
        QTest::newRow("software update") << "ShowSWUpdatesView"
                                         << "SWUpdatesView" << false << false;
        QTest::newRow("help") << "ShowKvFAQAndSupportView"
                              << "KvFAQAndSupportView" << false << true;
        QTest::newRow("manual") << "ShowKvManualView"
                                << "KvManualView" << false << true;
    }
    void settingPanelsAfterAResize() {
        QFETCH(QString, show);
        QFETCH(QString, panelClass);
        QFETCH(bool, fromAudioVideoMenu);
        QFETCH(bool, endsInside);
        BuildOnceForUsingTheWindow();
        QWidget *panel = nullptr;
        for (QWidget *child :
             window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QString::fromLatin1(child->metaObject()->className()) == panelClass) {
                panel = child;
            }
        }
        // The panel is hidden here even if the row before used it, because the shared window has
        // had its overlays put away.
        QVERIFY(panel && !panel->isVisible());
        // Opened in the order a user would reach the panel, since each view is placed against the
        // one before it.
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowMainMenu"));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowSettingView"));
        if (fromAudioVideoMenu) {
            QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowAudioVideoSettingView"));
        }
        QVERIFY(QMetaObject::invokeMethod(window_.get(), show.toLatin1().constData()));
        QVERIFY(panel->isVisible());
        // The cast gives both branches one type; pointers to two unrelated view classes have none
        // in common that the conditional operator would find.
        QWidget *from =
            fromAudioVideoMenu
                ? static_cast<QWidget *>(window_->findChild<AudioAndVideoSettingView *>())
                : window_->findChild<SettingView *>();
        // Reads all geometries again on each call, so that the waiting checks below can repeat it
        // until the panel has followed the window.
        const auto placedRight = [&] {
            const QRect W = window_->geometry();
            const QRect P = from->geometry();
            // The room from the panel's left edge to 2 px before the window's right end. For a
            // window from 0 to 1500, a menu at 300 that is 300 wide and an overlap of o, the panel
            // starts at 600 - o and may be 898 + o wide, which ends at 1498.
            const int cascadeWidth =
                W.x() + W.width() + overlay_geometry::kSettingMenuOverlap - P.x() - P.width() - 2;
            // QRect::right() is one less than x + width. It stands on both sides here, so the
            // difference cancels out.
            const bool width = endsInside ? panel->geometry().right() == W.right() - 2
                                          : panel->width() <= cascadeWidth;
            return width &&
                   panel->x() == P.x() + P.width() - overlay_geometry::kSettingMenuOverlap &&
                   panel->y() == P.y();
        };
        QVERIFY(placedRight());
        window_->resize(1500, 850);
        // Waits for the new width first. Before the resize takes effect the old placement still
        // fits the old window, and the next check could pass on it.
        QTRY_COMPARE(window_->width(), 1500);
        QTRY_VERIFY(placedRight());
        window_->move(100, 80);
        QTRY_VERIFY(placedRight());
    }

    // Before the graph exists a picture format sets only the render view's
    // size.
    void pictureFormatsSizeTheRenderView_data() {
        QTest::addColumn<QString>("slot");
        // The picture format's number as VideoDisplayRegion takes it.
        QTest::addColumn<int>("mode");
        QTest::newRow("fill") << "ProgramAspectRatioFullscreenBttoggledSlot" << 1;
        QTest::newRow("21:9") << "ProgramAspectRatio21_9BttoggledSlot" << 2;
        QTest::newRow("16:9") << "ProgramAspectRatio16_9BttoggledSlot" << 3;
        QTest::newRow("4:3") << "ProgramAspectRatio4_3BttoggledSlot" << 4;
        // Last, so that it changes the size the row before left.
        QTest::newRow("default") << "ProgramAspectRatioDefaultBttoggledSlot" << 0;
    }
    void pictureFormatsSizeTheRenderView() {
        QFETCH(QString, slot);
        QFETCH(int, mode);
        BuildOnceForUsingTheWindow();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), slot.toLatin1().constData()));
        auto *render = window_->findChild<VideoRenderView *>();
        // The expected size comes from the video widget's present area, so the check does not
        // depend on the size of the screen.
        const QSize expected =
            overlay_geometry::VideoDisplayRegion(window_->ViedeoWidget->rect(), mode).size();
        // An equal minimum and maximum fix the render view at this size, whatever its layout would
        // give it.
        QCOMPARE(render->minimumSize(), expected);
        QCOMPARE(render->maximumSize(), expected);
    }

    // Switches to German twice and compares what the first switch left with what the second
    // leaves. A step that builds on the text already there, instead of setting it anew, would show
    // as a difference in the sheet or the line.
    void switchingTwiceRepeatsTheStep() {
        BuildOnceForUsingTheWindow();
        auto *settingMenu = window_->findChild<SettingView *>();
        auto *updates = window_->findChild<SWUpdatesView *>();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "OSDDeutschBtClicked"));
        const QString tip = window_->closeBt->toolTip();
        const QString sheet = window_->findChild<MainMenu *>()->styleSheet();
        const QString syncLine = updates->LastOnLineDate->text();
        QCOMPARE(tip, QStringLiteral("Schließen"));
        QCOMPARE(settingMenu->Settinglabel->text(), QStringLiteral("EINSTELLUNGEN"));
        QVERIFY2(syncLine.startsWith(QStringLiteral("Letzte Online-Synchronisierung")),
                 qPrintable(syncLine));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "OSDDeutschBtClicked"));
        QCOMPARE(window_->closeBt->toolTip(), tip);
        QCOMPARE(window_->findChild<MainMenu *>()->styleSheet(), sheet);
        QCOMPARE(settingMenu->Settinglabel->text(), QStringLiteral("EINSTELLUNGEN"));
        QCOMPARE(updates->LastOnLineDate->text(), syncLine);
        // Back to the language the shared window started with, as the next function uses the same
        // window.
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "OSDEnglishBtClicked"));
        QCOMPARE(window_->closeBt->toolTip(), QStringLiteral("Close"));
        QCOMPARE(settingMenu->Settinglabel->text(), QStringLiteral("SETTINGS"));
        QCOMPARE(window_->updateStateLabel->text(), QStringLiteral("UPDATE IN PROGRESS..."));
        QCOMPARE(window_->DownloadProgress->text(), QStringLiteral("0"));
    }

    // An update found by the update flow reaches the software-update page,
    // the main menu's badge and the settings menu's badge, connected in
    // that order.
    void playerUpdateReachesThePageAndBothMenus() {
        BuildOnceForUsingTheWindow();
        auto *updates = window_->findChild<SWUpdatesView *>();
        auto *menu = window_->findChild<MainMenu *>();
        auto *settingMenu = window_->findChild<SettingView *>();
        // The main menu's badge may already have a style sheet, so only a change is asked for. The
        // settings menu's badge must start without one, so no earlier function on this window may
        // have reported an update.
        const QString before = menu->updateTooltip->styleSheet();
        QVERIFY(settingMenu->updateTooltip->styleSheet().isEmpty());
        // The checks follow without waiting, so the receivers must have handled the signal by the
        // time emit returns.
        emit window_->PlayerHaveUpdateSig(QStringLiteral("1.0"), QStringLiteral("1.1"),
                                          QStringLiteral("2026-12-01"), true);
        QCOMPARE(updates->stackedWidget->currentWidget(), updates->PlayerHaveNewVersion);
        QCOMPARE(updates->PlayerNewVersionValue->text(), QStringLiteral("1.1"));
        QVERIFY(menu->updateTooltip->styleSheet() != before);
        QVERIFY(!settingMenu->updateTooltip->styleSheet().isEmpty());

        QStringList receivers;
        // The records stand in the order the connections were made, which is also the order in
        // which Qt calls the slots of one signal. The name is matched by its beginning, so the
        // argument list need not be repeated here.
        for (const WiringRecord &record : window_->Wiring().Records()) {
            if (record.sender == QStringLiteral("the window") &&
                record.signal.startsWith("PlayerHaveUpdateSig")) {
                receivers.append(record.receiver);
            }
        }
        QCOMPARE(receivers, QStringList({"m_swUpdatesView", "m_mainMenu", "m_settingView"}));
    }

    // The programme strip reads the current entry's display record while
    // the refresh thread may replace its texts: RefreshUI holds the
    // play-list lock (the strip asserts it).
    void refreshReadsUnderTheLock() {
        {
            // The original list owns the entry; the current list shows it.
            PlayListLock lock;
            // Done inside a block of its own, so that the lock is given up before Build. During
            // the refresh below the test itself holds no lock, and only RefreshUI's own locking
            // can satisfy the strip's assertion.
            PlaylistItemInfo *entry = NewPlaylistItem();
            GetOriginalPlayListDataBase()->AddNode(entry);
            GetCurrentPlayListDataBase()->AddNode(entry);
        }
        Build();
        // The strip, the menu and the guide are opened first, so that RefreshUI runs with these
        // views on screen.
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowProgress"));
        QVERIFY(window_->findChild<ProgressView *>()->isVisible());
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowMainMenu"));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowTvGuideView"));
        for (int call = 1; call <= 11; ++call) {
            QVERIFY(QMetaObject::invokeMethod(window_.get(), "RefreshUI"));
        }
        // RefreshUI runs in this thread, so a lock that one of the calls failed to give back would
        // still be held here.
        QVERIFY(!PlayListMutex.isHeldByCurrentThread());
    }
};

// The application object comes first because widgets need it, and as the first local object it is
// also destroyed last. The arguments go on to Qt Test, so single functions or rows can be chosen
// on the command line; the result is the exit code.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    KvPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kv_player_test.moc"
