// The list widgets' cases on the recording items, and a list with no item
// factory registered.
#include "list_cases/display_records.h"
#include "list_cases/list_cases.h"
#include "recording_items.h"

#include "play_list_view.h"
#include "search_icon_list.h"
#include "search_logo_icon_list.h"
#include "tv_guide_icon_list.h"
#include "tv_guide_logo_icon_list.h"
#include "tv_guide_schedule_icon_list.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

// Covers the lists while every factory is empty: a row must still be counted, though it has no
// widget, and later calls on that row must cope with the gap.
class NoFactoryCases : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_ = std::make_unique<tavello::test::PlayerFixture>();
        fixture_->Init();
        // Replaces whatever was registered with empty factories. The registration is shared by all
        // lists, so main sets the recording ones only after this class has run.
        SetListItemFactories(ListItemFactories{});
    }
    // Ends the fixture before main starts the next cases, while the application object still
    // exists.
    void cleanupTestCase() { fixture_.reset(); }

    // Each list appends an empty list item and says so in one debug line.
    void everyListAppendsAnEmptyItem() {
        Record record = MakeRecord();
        const QRegularExpression line(QStringLiteral("^no item widget registered for "));
        PlayListView playList;
        // Has to come before the call that logs. Each ignoreMessage covers one message, and the
        // case fails if that message never arrives, so this also checks that the line is written.
        QTest::ignoreMessage(QtDebugMsg, line);
        playList.AddItem(record.get());
        TvGuideIconList now;
        QTest::ignoreMessage(QtDebugMsg, line);
        now.AddItem(record.get());
        TvGuideLogoIconList logos;
        QTest::ignoreMessage(QtDebugMsg, line);
        logos.AddItem(record.get());
        TvGuideScheduleIconList page;
        QList<EpgEventEntry *> none;
        QTest::ignoreMessage(QtDebugMsg, line);
        page.AddRow(none);
        SearchLogoIconList channels;
        QTest::ignoreMessage(QtDebugMsg, line);
        channels.AddItem(record.get());
        SearchIconList programmes;
        QTest::ignoreMessage(QtDebugMsg, line);
        programmes.AddItem(ServiceKey{}, record.get());
        // All six derive from QListWidget, so one loop can check that the row exists and that no
        // widget was set on it.
        for (QListWidget *list : std::initializer_list<QListWidget *>{
                 &playList, &now, &logos, &page, &channels, &programmes}) {
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->itemWidget(list->item(0)), nullptr);
        }
        // Nothing is compared after these two updates: the check is that they return although row
        // 0 has no widget to write to.
        playList.UpdateItem(0, record.get());
        now.UpdateItem(0, record.get());
        QCOMPARE(page.AppendBlankEvents(0, 2), 0);
    }

private:
    std::unique_ptr<tavello::test::PlayerFixture> fixture_;
};

// Order matters: the cases without factories run first, then the recording items are registered
// for the rest. Or-ing the results keeps the status non-zero if either run failed, but it is no
// longer a count of failures: 2 and 1 give 3, and so do 1 and 3.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    NoFactoryCases noFactory;
    int status = QTest::qExec(&noFactory, argc, argv);
    SetListItemFactories(RecordingItemFactories());
    status |= RunListCases(argc, argv, RecordingItemProbe());
    return status;
}

#include "list_widgets_test.moc"
