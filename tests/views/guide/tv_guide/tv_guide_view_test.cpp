// The guide page on the receiver's own guide: the full load, the change
// reports, the periodic checks (also against a locked database file), the
// clicks and time-slot changes, the NOW tiles beside the refresh thread,
// and the German "NOW".
#include "day_page_cells.h"
#include "tv_guide_fixture.h"

#include "guide_db_file.h"

#include "guide/guide_dates.h"
#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "guide/tv_guide_schedule_time_slot_view.h"
#include "guide/tv_guide_tool_box_view.h"
#include "guide/tv_guide_view.h"

#include "global_application.h"
#include "guide_event_query.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"

#include "stick/db/db_connection.h"
#include "stick/db/db_kept_connection.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace tavello::test;

namespace {

constexpr uint16_t kFirstService = 0x101;

// Six events a day, three hours apart from 06:00; on today the one from
// 12:00 runs at the test's 12:30.
std::vector<GuideEvent> WeekOf(int service, int days = 7) {
    std::vector<GuideEvent> events;
    for (int d = 0; d < days; ++d) {
        for (int k = 0; k < 6; ++k) {
            events.push_back({GuideTime(d, 6 + 3 * k), 3 * 3600,
                              "S" + std::to_string(service) + " D" + std::to_string(d) + " E" +
                                  std::to_string(k)});
        }
    }
    return events;
}

// The receiver skips an event it has seen with the same start and version;
// every test writes its events anew, under a version of its own.
uint8_t NextVersion() {
    static uint8_t version = 0;
    version = static_cast<uint8_t>((version + 1) & 0x1F);
    return version;
}

bool Write(int service, const std::vector<GuideEvent> &events, uint16_t firstEventId = 1) {
    return WriteSchedule(kGuideNetworkId, kGuideTsId,
                         static_cast<uint16_t>(kFirstService + service), events, NextVersion(),
                         firstEventId);
}

bool WriteWeek(int service, int days = 7) {
    return Write(service, WeekOf(service, days));
}

EpgDayEntry *CachedDay(int service, int dayOffset) {
    EpgProgramsListDataBase *cache = GetEpgProgramsListDataBase();
    int32_t y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    EPG_SecondsToDate(kGuideMidnight + dayOffset * kGuideDay, &y, &m, &d, &hh, &mm, &ss);
    EpgDayList *days = cache->GetDayList(service);
    for (int i = 0; i < cache->GetDayCount(days); ++i) {
        EpgDayEntry *day = cache->GetDay(days, i);
        if (day->year == y && day->month == m && day->day == d) {
            return day;
        }
    }
    return nullptr;
}

int CachedEvents(int service, int dayOffset) {
    EpgDayEntry *day = CachedDay(service, dayOffset);
    return day != nullptr && day->eventList != nullptr ? day->eventList->size() : -1;
}

EPG_EventChangeInfo_t ChangeOf(int service, std::initializer_list<int> dayOffsets) {
    EPG_EventChangeInfo_t info{};
    info.m_wOnId = kGuideNetworkId;
    info.m_wTsId = kGuideTsId;
    info.m_wServiceId = static_cast<uint16_t>(kFirstService + service);
    for (int offset : dayOffsets) {
        int32_t y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
        EPG_SecondsToDate(kGuideMidnight + offset * kGuideDay, &y, &m, &d, &hh, &mm, &ss);
        info.m_astDates[info.m_dwDateCount++] = EPG_ChangedDate_t{
            static_cast<uint32_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
    }
    return info;
}

// Holds the database file so that no other connection can read it. The
// guide's idle kept connections go first: an open connection's shared lock
// would keep the file from being held.
class LockedGuideFile {
public:
    LockedGuideFile() {
        tavello::db::CloseIdleKeptConnections();
        DB_SetBusyTimeout(20);
        file_.exec("PRAGMA locking_mode=EXCLUSIVE;");
        file_.exec("BEGIN EXCLUSIVE;");
        file_.exec("delete from eit_Schedule_table where service_id = '1';");
    }
    ~LockedGuideFile() {
        file_.exec("COMMIT;");
        file_.exec("PRAGMA locking_mode=NORMAL;");
        file_.exec("select count(*) from eit_Schedule_table;");
        DB_SetBusyTimeout(DB_BUSY_TIMEOUT_MS);
    }

private:
    GuideDbFile file_;
};

} // namespace

class TvGuideViewTest : public QObject {
    Q_OBJECT

private:
    // A shown guide page over `services` channels whose week is written;
    // PROGRAMS shown with today open.
    std::unique_ptr<TvGuideView> ShowGuide(int services, bool openToday = true,
                                           const QSize &size = QSize(1400, 800)) {
        for (int i = 0; i < services; ++i) {
            AddGuideChannel("Kanal " + QByteArray::number(i), kFirstService + i);
        }
        auto view = std::make_unique<TvGuideView>();
        view->resize(size);
        view->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(view.get())); }();
        view->TvGuideUpdate();
        view->ProgramPushButtonClickedSlot();
        if (openToday && view->TvGuideToolBox->PageCount() > 0) {
            view->TvGuideToolBox->PageAt(0)->PageBarClickedSlot();
        }
        QCoreApplication::processEvents();
        return view;
    }

private slots:
    void init() {
        SetReceiverTime(kGuideNow + 1800);
        GuideDbFile file;
        file.exec("delete from eit_Schedule_table; delete from eit_Schedule_short_event_table;");
    }
    void cleanup() {
        RemoveGuideChannels();
        GetEpgProgramsListDataBase()->ClearServices();
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
    }

    void dayLabels() {
        TvGuideView view;
        QCOMPARE(view.DayLabel(kGuideNow, kGuideNow), QStringLiteral("TODAY 5.3.2024"));
        QCOMPARE(view.DayLabel(kGuideNow, kGuideNow + kGuideDay),
                 QStringLiteral("TOMORROW 6.3.2024"));
        QCOMPARE(view.DayLabel(kGuideNow, kGuideNow + 2 * kGuideDay),
                 QStringLiteral("Thursday 7.3.2024"));
        QCOMPARE(view.DayLabel(kGuideNow, kGuideNow - kGuideDay), QString());
        const int64_t newYearsEve = EPG_DateToSeconds(2023, 12, 31, 23, 0, 0);
        QCOMPARE(view.DayLabel(newYearsEve, newYearsEve + 3600),
                 QStringLiteral("TOMORROW 1.1.2024"));
    }

    // Three channels, their weeks written through the guide: three tiles
    // and logos, seven bars from TODAY, every row of every page exactly its
    // day's events in order, today's running one marked and under the strip.
    void fullLoad() {
        for (int i = 0; i < 3; ++i) {
            QVERIFY(WriteWeek(i));
        }
        std::unique_ptr<TvGuideView> view = ShowGuide(3);
        QCOMPARE(view->ChannelIconList->count(), 3);
        QCOMPARE(view->ChannelLogoIconList->count(), 3);
        TvGuideToolBoxView *box = view->TvGuideToolBox;
        QCOMPARE(box->PageCount(), 7);
        QCOMPARE(box->PageAt(0)->PageBar->text(), QStringLiteral("TODAY 5.3.2024"));
        QCOMPARE(box->PageAt(1)->PageBar->text(), QStringLiteral("TOMORROW 6.3.2024"));
        QCOMPARE(box->PageAt(6)->PageBar->text(), QStringLiteral("Monday 11.3.2024"));
        for (int d = 0; d < 7; ++d) {
            for (int s = 0; s < 3; ++s) {
                QStringList expected;
                for (int k = 0; k < 6; ++k) {
                    const QString title = QStringLiteral("S%1 D%2 E%3").arg(s).arg(d).arg(k);
                    expected << (d == 0 && k == 2 ? QStringLiteral("NOW ") + title
                                                  : QStringLiteral("%1:00 %2")
                                                        .arg(6 + 3 * k, 2, 10, QLatin1Char('0'))
                                                        .arg(title));
                }
                QCOMPARE(EventCells(box->PageAt(d), s), expected);
            }
        }
        TvGuideScheduleDayPageView *today = box->PageAt(0);
        QVERIFY(today->IsOpen());
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(today->TimeSlotView()->TimeSlots().at(s).text,
                     QStringLiteral("NOW S%1 D0 E2").arg(s));
        }
        view->ClearAll();
        QCOMPARE(GetEpgProgramsListDataBase()->GetServiceCount(), 0);
        QCOMPARE(view->ChannelIconList->count(), 0);
        QCOMPARE(box->PageCount(), 0);
    }

    // An event that the query gives twice (two languages) is stored once
    // with the later row's title; a service id above 32767 is queried and
    // counted as the unsigned number.
    void duplicateRowsAndLargeServiceIds() {
        const uint16_t large = 40000;
        tavello::streamkit::Bytes names =
            tavello::streamkit::ShortEventDescriptor("deu", "Erster", "");
        const tavello::streamkit::Bytes english =
            tavello::streamkit::ShortEventDescriptor("eng", "Second", "");
        names.insert(names.end(), english.begin(), english.end());
        const tavello::streamkit::Bytes section = tavello::streamkit::EitSectionOf(
            0x50, tavello::streamkit::EitService{large, kGuideTsId, kGuideNetworkId}, 1,
            {tavello::streamkit::EitEvent{1, GuideTime(0, 20), 3600, names}});
        QCOMPARE(EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size())), 0);
        AddGuideChannel("Gross", large);
        TvGuideView view;
        view.TvGuideUpdate();
        QCOMPARE(CachedEvents(0, 0), 1);
        // The later of the query's two rows of the event gives the title.
        QByteArray later;
        ServiceKey key{kGuideNetworkId, kGuideTsId, large, 3, 0, 0};
        GuideEventQuery query(key);
        query.ForEachEvent([&later](const GuideEventQuery::Event &row) {
            if (row.start == GuideTime(0, 20)) {
                later = QByteArray(row.name, row.nameLength);
            }
        });
        QVERIFY(later == "Erster" || later == "Second");
        QCOMPARE(QByteArray(CachedDay(0, 0)->eventList->at(0)->title), later);
        QCOMPARE(view.CountEventsInWindow(kGuideNetworkId, kGuideTsId, large, kGuideMidnight,
                                          kGuideMidnight + kGuideDay),
                 1);
    }

    // A day whose rows change in number is reloaded within n calls of
    // RefreshNextChannel for n services, and its row refilled.
    void nextChannelFindsAChangedDay() {
        for (int i = 0; i < 10; ++i) {
            QVERIFY(WriteWeek(i));
        }
        std::unique_ptr<TvGuideView> view = ShowGuide(10, false);
        QCOMPARE(CachedEvents(7, 3), 6);
        QVERIFY(Write(7, {{GuideTime(3, 5), 1800, "Frueh"}}, 1000));
        bool reloaded = false;
        for (int call = 0; call < 10 && !reloaded; ++call) {
            view->RefreshNextChannel();
            reloaded = CachedEvents(7, 3) == 7;
        }
        QVERIFY(reloaded);
        QCOMPARE(EventCells(view->TvGuideToolBox->PageAt(3), 7).first(),
                 QStringLiteral("05:00 Frueh"));
        QCOMPARE(EventCells(view->TvGuideToolBox->PageAt(3), 6).size(), 6);
    }

    // Today's row is refilled when one of its events began a few seconds
    // ago, so that the running mark moves; otherwise it stays.
    void runningMarkMoves() {
        QVERIFY(WriteWeek(0));
        std::unique_ptr<TvGuideView> view = ShowGuide(1);
        TvGuideScheduleDayPageView *today = view->TvGuideToolBox->PageAt(0);
        QCOMPARE(EventCells(today, 0).at(2), QStringLiteral("NOW S0 D0 E2"));
        SetReceiverTime(GuideTime(0, 15) + 5);
        view->RefreshVisiblePage();
        QCOMPARE(EventCells(today, 0).at(2), QStringLiteral("12:00 S0 D0 E2"));
        QCOMPARE(EventCells(today, 0).at(3), QStringLiteral("NOW S0 D0 E3"));
        SetReceiverTime(GuideTime(0, 16));
        view->RefreshVisiblePage();
        QCOMPARE(EventCells(today, 0).at(3), QStringLiteral("NOW S0 D0 E3"));
    }

    // A programme that has ended is never marked NOW: each check of the
    // visible page marks the programme running then, or none in a gap,
    // however long ago it began.
    void endedProgrammeIsNeverNow() {
        QVERIFY(Write(0, {{GuideTime(0, 6), 2 * 3600, "A"},
                          {GuideTime(0, 12), 2 * 3600, "B"},
                          {GuideTime(0, 14), 3600, "C"},
                          {GuideTime(0, 18), 3600, "D"}}));
        std::unique_ptr<TvGuideView> view = ShowGuide(1);
        TvGuideScheduleDayPageView *today = view->TvGuideToolBox->PageAt(0);
        const struct {
            int64_t time;
            QStringList cells;
        } checks[] = {
            {GuideTime(0, 12, 30), {"06:00 A", "NOW B", "14:00 C", "18:00 D"}},
            {GuideTime(0, 14) + 30, {"06:00 A", "12:00 B", "NOW C", "18:00 D"}},
            {GuideTime(0, 15, 30), {"06:00 A", "12:00 B", "14:00 C", "18:00 D"}},
            {GuideTime(0, 18) + 5, {"06:00 A", "12:00 B", "14:00 C", "NOW D"}},
            {GuideTime(0, 18, 40), {"06:00 A", "12:00 B", "14:00 C", "NOW D"}},
        };
        for (const auto &check : checks) {
            SetReceiverTime(check.time);
            view->RefreshVisiblePage();
            QCOMPARE(EventCells(today, 0), check.cells);
        }
    }

    // Guide data written while the guide is hidden, for a channel that had
    // none and for days the cache lacked, shows when PROGRAMS is opened
    // after the guide is shown again.
    void dataWrittenWhileHiddenShowsWhenProgramsOpens() {
        QVERIFY(WriteWeek(0, 3));
        std::unique_ptr<TvGuideView> view = ShowGuide(2, false);
        TvGuideToolBoxView *box = view->TvGuideToolBox;
        QCOMPARE(CachedEvents(0, 4), -1);
        view->hide();
        view->ResetToNowPage();
        QVERIFY(WriteWeek(0));
        QVERIFY(WriteWeek(1));
        view->show();
        view->ReloadNowPage();
        view->ProgramPushButtonClickedSlot();
        for (int d = 0; d < 7; ++d) {
            for (int s = 0; s < 2; ++s) {
                const QStringList cells = EventCells(box->PageAt(d), s);
                QCOMPARE(cells.size(), 6);
                QVERIFY2(cells.at(5).endsWith(QStringLiteral("S%1 D%2 E5").arg(s).arg(d)),
                         qPrintable(cells.at(5)));
            }
        }
    }

    // After steps of the right arrow with every day closed, a day opened
    // afterwards stands each channel's column under the channel's logo.
    void rightArrowKeepsColumnsUnderLogos_data() {
        QTest::addColumn<int>("steps");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("5") << 5;
    }
    void rightArrowKeepsColumnsUnderLogos() {
        QFETCH(int, steps);
        std::unique_ptr<TvGuideView> view = ShowGuide(16, false);
        auto *right = view->findChild<QPushButton *>(QStringLiteral("RightPushButton"));
        QTRY_VERIFY(right->isVisible());
        for (int i = 0; i < steps; ++i) {
            QTest::mouseClick(right, Qt::LeftButton);
        }
        TvGuideLogoIconList *logos = view->ChannelLogoIconList;
        QCOMPARE(logos->horizontalScrollBar()->value() > 0, steps > 0);
        TvGuideScheduleDayPageView *day = view->TvGuideToolBox->PageAt(2);
        QTest::mouseClick(day->PageBar, Qt::LeftButton);
        QVERIFY(day->IsOpen());
        const auto globalLeft = [](QWidget *widget) { return widget->mapToGlobal(QPoint()).x(); };
        for (int row = 0; row < logos->count(); ++row) {
            QTRY_COMPARE(globalLeft(day->RowWidget(row)), globalLeft(logos->RowWidget(row)));
        }
    }

    void arrowStepsShowWholeColumns_data() {
        QTest::addColumn<int>("services");
        QTest::addColumn<QSize>("size");
        QTest::newRow("sixteen channels, a wide guide") << 16 << QSize(1400, 800);
        // The player's guide: 3.8 columns shown, so the row's end is no
        // whole number of columns away from its start.
        QTest::newRow("six channels, the player's guide") << 6 << QSize(1113, 749);
    }

    // Right-arrow steps move the logos and the open day's columns by whole
    // columns up to the row's end: the first logo shown, and its column on
    // the day page, start uncut at the lists' left edge, and the logo a step
    // brings in is whole at the right. The step that brings in the last
    // logo hides the arrow and a further step moves nothing. Left steps go
    // back by one whole column each, to the first.
    void arrowStepsShowWholeColumns() {
        QFETCH(int, services);
        QFETCH(QSize, size);
        std::unique_ptr<TvGuideView> view = ShowGuide(services, false, size);
        TvGuideScheduleDayPageView *today = view->TvGuideToolBox->PageAt(0);
        QTest::mouseClick(today->PageBar, Qt::LeftButton);
        QVERIFY(today->IsOpen());
        auto *right = view->findChild<QPushButton *>(QStringLiteral("RightPushButton"));
        auto *left = view->findChild<QPushButton *>(QStringLiteral("LeftPushButton"));
        QTRY_VERIFY(right->isVisible());
        TvGuideLogoIconList *logos = view->ChannelLogoIconList;
        const auto rect = [&](int row) { return logos->visualItemRect(logos->item(row)); };
        const auto columnLeft = [&](int row) {
            return today->listWidget->visualItemRect(today->listWidget->item(row)).left();
        };
        const auto firstShown = [&] {
            int row = 0;
            while (row < logos->count() && rect(row).right() < 0) {
                ++row;
            }
            return row;
        };
        const auto lastWhole = [&] {
            int row = logos->count() - 1;
            while (row >= 0 && rect(row).right() >= logos->viewport()->width()) {
                --row;
            }
            return row;
        };
        const auto globalLeft = [](QWidget *widget) { return widget->mapToGlobal(QPoint()).x(); };
        const auto checkWhole = [&](int first) {
            QCOMPARE(firstShown(), first);
            QCOMPARE(rect(first).left(), 0);
            QTRY_COMPARE(columnLeft(first), 0);
            QTRY_COMPARE(globalLeft(today->RowWidget(first)), globalLeft(logos->RowWidget(first)));
        };
        checkWhole(0);
        for (int step = 1; right->isVisible(); ++step) {
            QVERIFY2(step < services, "the right arrow hides at the row's end");
            const int first = firstShown();
            const int next = lastWhole() + 1;
            QTest::mouseClick(right, Qt::LeftButton);
            QVERIFY2(firstShown() > first, qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY(lastWhole() >= next);
            checkWhole(firstShown());
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QCOMPARE(lastWhole(), services - 1);
        const int end = logos->horizontalScrollBar()->value();
        view->RightPushButtonClickedSlot();
        QCOMPARE(logos->horizontalScrollBar()->value(), end);
        QVERIFY(left->isVisible());
        while (left->isVisible()) {
            const int first = firstShown();
            QTest::mouseClick(left, Qt::LeftButton);
            checkWhole(first - 1);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QCOMPARE(firstShown(), 0);
        QVERIFY(right->isVisible());
    }

    // While the file is locked the counts are unknown: nothing is reloaded
    // and no row changes; a change report keeps the day it cannot query.
    void lockedFileChangesNothing() {
        QVERIFY(WriteWeek(0));
        QVERIFY(WriteWeek(1));
        std::unique_ptr<TvGuideView> view = ShowGuide(2);
        QVERIFY(
            Write(0, {{GuideTime(0, 5), 1800, "Frueh"}, {GuideTime(2, 5), 1800, "Frueh"}}, 1000));
        TvGuideToolBoxView *box = view->TvGuideToolBox;
        const QStringList todayRow = Cells(box->PageAt(0), 0);
        const QStringList dayTwoRow = Cells(box->PageAt(2), 0);
        {
            LockedGuideFile lock;
            QCOMPARE(view->CountEventsInWindow(kGuideNetworkId, kGuideTsId, kFirstService,
                                               kGuideMidnight, kGuideMidnight + kGuideDay),
                     -1);
            view->RefreshVisiblePage();
            view->RefreshNextChannel();
            view->RefreshNextChannel();
            view->ReloadDays(ChangeOf(0, {0, 2}));
            QCOMPARE(CachedEvents(0, 0), 6);
            QCOMPARE(CachedEvents(0, 2), 6);
            QCOMPARE(Cells(box->PageAt(0), 0), todayRow);
            QCOMPARE(Cells(box->PageAt(2), 0), dayTwoRow);
        }
        view->ReloadDays(ChangeOf(0, {0, 2}));
        QCOMPARE(CachedEvents(0, 0), 7);
        QCOMPARE(CachedEvents(0, 2), 7);
    }

    // A change report of today, +2 and +8: the two shown days are refilled,
    // the eighth day is cached only. An uncached service or a report of no
    // date changes nothing.
    void changeReports() {
        QVERIFY(WriteWeek(0));
        QVERIFY(WriteWeek(1));
        std::unique_ptr<TvGuideView> view = ShowGuide(2);
        TvGuideToolBoxView *box = view->TvGuideToolBox;
        QVERIFY(Write(1,
                      {{GuideTime(0, 6), 3 * 3600, "Neu heute"},
                       {GuideTime(2, 9), 3 * 3600, "Neu zwei"},
                       {GuideTime(1, 9), 3 * 3600, "Nicht gemeldet"}},
                      2000));
        const QStringList otherRow = Cells(box->PageAt(0), 0);
        view->ReloadDays(ChangeOf(7, {0}));
        view->ReloadDays(ChangeOf(1, {}));
        QCOMPARE(EventCells(box->PageAt(0), 1).first(), QStringLiteral("06:00 S1 D0 E0"));
        view->ReloadDays(ChangeOf(1, {0, 2, 8}));
        QCOMPARE(EventCells(box->PageAt(0), 1).first(), QStringLiteral("06:00 Neu heute"));
        QCOMPARE(EventCells(box->PageAt(2), 1).at(1), QStringLiteral("09:00 Neu zwei"));
        QCOMPARE(EventCells(box->PageAt(1), 1).at(1), QStringLiteral("09:00 S1 D1 E1"));
        QCOMPARE(Cells(box->PageAt(0), 0), otherRow);
        QCOMPARE(CachedEvents(1, 8), 0);
        QCOMPARE(box->PageCount(), 7);
    }

    // Clicks reach the main window only for cached events; a time-slot
    // change brings the other rows to the event running at its start, a
    // row whose first event is later to that event.
    void clicksAndTimeSlots() {
        QVERIFY(WriteWeek(0));
        QVERIFY(Write(1, {{GuideTime(2, 5), 5400, "Frueh"},
                          {GuideTime(2, 8), 3600, "Acht"},
                          {GuideTime(2, 16), 3600, "Spaet"}}));
        QVERIFY(Write(2, {{GuideTime(2, 20), 3600, "Abend"}}));
        std::unique_ptr<TvGuideView> view = ShowGuide(3, false);
        QSignalSpy clicked(view.get(), &TvGuideView::ProgramslistItemClickedSig);
        TvGuideScheduleDayPageView *dayTwo = view->TvGuideToolBox->PageAt(2);
        dayTwo->PageBarClickedSlot();
        QCoreApplication::processEvents();
        const int lead = dayTwo->LeadingBlankCount();
        QVERIFY(lead > 0);
        dayTwo->ListItemClickedSlot(0, lead + 6); // a trailing blank cell
        dayTwo->ListItemClickedSlot(2, lead);     // the only event of service 2
        dayTwo->ListItemClickedSlot(0, lead + 3);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(1), (QList<QVariant>{0, 2024, 3, 7, 4, 3}));
        view->ProgramslistItemClicked(5, 2024, 3, 7, 4, 0);
        view->ProgramslistItemClicked(0, 2024, 3, 8, 4, 0);
        QCOMPARE(clicked.count(), 2);

        // Event 2 of service 0 (12:00) is chosen.
        view->ProgramslistTimeSlotChanged(0, 2024, 3, 7, 4, 2);
        const auto top = [dayTwo](int row) {
            return dayTwo->RowWidget(row)->ScheduleListWidget->verticalScrollBar()->value();
        };
        QCOMPARE(top(1), 1);
        QCOMPARE(top(2), 0);
        view->ProgramslistTimeSlotChanged(0, 2024, 3, 7, 4, -1);
        view->ProgramslistItemScrollTo(1, static_cast<int>(GuideTime(9, 12)),
                                       static_cast<int>(GuideTime(9, 13)));
        QCOMPARE(top(1), 1);
    }

    // The NOW tiles read the display records under PlayListMutex while the
    // refresh thread replaces the titles: every title shown is whole.
    void nowTilesBesideTheRefreshThread() {
        QList<PlaylistItemInfo *> entries;
        for (int i = 0; i < 3; ++i) {
            entries << AddGuideChannel("Kanal " + QByteArray::number(i), kFirstService + i);
        }
        TvGuideView view;
        view.ReloadNowPage();
        std::atomic<bool> done{false};
        std::thread refresh([&] {
            for (int n = 0; n < 1000; ++n) {
                PlayListLock lock;
                for (PlaylistItemInfo *entry : entries) {
                    ReplaceText(entry->pChannelsItem->eventName,
                                CopyText(QByteArray("Titel ") + QByteArray::number(n)));
                }
            }
            done = true;
        });
        while (!done) {
            view.RefreshVisiblePage();
        }
        refresh.join();
        view.RefreshVisiblePage();
        for (int i = 0; i < 3; ++i) {
            auto *tile = qobject_cast<TvGuideIconListItem *>(view.ChannelIconList->RowWidget(i));
            QCOMPARE(tile->ChanelNameLabel->GetText(), QStringLiteral("Titel 999"));
        }
    }

    // Under the German translation the row and the strip agree on "NOW".
    void germanNow() {
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
        QVERIFY(WriteWeek(0));
        std::unique_ptr<TvGuideView> view = ShowGuide(1);
        TvGuideScheduleDayPageView *today = view->TvGuideToolBox->PageAt(0);
        const QString now = QCoreApplication::translate("TvGuideScheduleListItem", "NOW");
        QVERIFY(now != QStringLiteral("NOW"));
        QCOMPARE(EventCells(today, 0).at(2), now + QStringLiteral(" S0 D0 E2"));
        today->UpdateTimeSlots();
        const TimeSlotInfo slot = today->TimeSlotView()->TimeSlots().at(0);
        QVERIFY(today->TimeSlotView()->IsNowTimeSlotAt(slot.position));
        QVERIFY(view->TvGuideToolBox->PageAt(0)->PageBar->text().startsWith(
            QCoreApplication::translate("TvGuideView", "TODAY")));
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    GuideTestProcess process;
    TvGuideViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tv_guide_view_test.moc"
