// The TV guide page with the real receiver, started as the program starts
// it, against the virtual stick playing the demo band. After the scan the
// test fills the play lists as the list rebuild does, plays a service of
// every multiplex and PLP until the guide database holds each service's
// week, and lets the guide refresh thread make its pass; then it shows the
// guide as the main window does. A new schedule version on one multiplex
// reaches the open guide through the controller's change report.
// Screenshots go to the folder in TAVELLO_GUIDE_SHOTS when it is set.
#include "live_band_guide.h"
#include "live_view_band.h"

#include "day_page_cells.h"
#include "demo_guide_week.h"

#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "guide/tv_guide_schedule_time_slot_view.h"
#include "guide/tv_guide_tool_box_view.h"
#include "guide/tv_guide_view.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include "si/epg_time.h"
#include "si/zapper.h"

#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using namespace tavello::test;
namespace demomux = tavello::demomux;

constexpr int kWaitMs = 120000;
const char kChangedTitle[] = "Das Abendquiz"; // as long as "Quiz am Abend"

const QStringList kChannels = {QStringLiteral("Tavello Eins HD"), QStringLiteral("Tavello Zwei HD"),
                               QStringLiteral("Tavello Drei HD"), QStringLiteral("Rock'n'Roll HD"),
                               QStringLiteral("Tavello Klassik"), QStringLiteral("Radio Tavello")};

QString TileName(ItemWidgetList *list, int row) {
    auto *label = list->RowWidget(row)->findChild<QLabel *>(QStringLiteral("LogoLabel"));
    return label != nullptr ? label->text() : QString();
}

// The cells a row shows for the programmes at the receiver time `now`.
QStringList RowOf(const std::vector<DayProgramme> &programmes, int64_t now) {
    QStringList cells;
    for (const DayProgramme &programme : programmes) {
        const bool running = programme.start < now && now < programme.end;
        cells << (running ? QStringLiteral("NOW ") : ClockOf(programme.start) + QLatin1Char(' ')) +
                     programme.title;
    }
    return cells;
}

// The titles of cells, without their time or mark.
QStringList Titles(const QStringList &cells) {
    QStringList titles;
    for (const QString &cell : cells) {
        titles << cell.section(QLatin1Char(' '), 1);
    }
    return titles;
}

} // namespace

class GuideLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LiveBandGuide> m_band;
    std::unique_ptr<TvGuideView> m_view;
    // The receiver's time just before and just after the rows were filled.
    int64_t m_filledFrom = 0;
    int64_t m_filledTo = 0;

    TvGuideToolBoxView *Box() { return m_view->TvGuideToolBox; }

    std::vector<DayProgramme> Programmes(TvGuideScheduleDayPageView *page, int row) {
        return ProgrammesOnDate(m_band->BandUtc(), kChannels.at(row).toStdString(), page->GetYear(),
                                page->GetMonth(), page->GetDay());
    }

    // The row as the programmes give it, the running mark at a time of the
    // fill.
    bool RowAsBroadcast(TvGuideScheduleDayPageView *page, int row, QString *shown) {
        const QStringList cells = EventCells(page, row);
        const std::vector<DayProgramme> programmes = Programmes(page, row);
        *shown = cells.join(QLatin1Char('|'));
        return !programmes.empty() &&
               (cells == RowOf(programmes, m_filledFrom) || cells == RowOf(programmes, m_filledTo));
    }

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        std::string error;
        m_band = std::make_unique<LiveBandGuide>();
        QVERIFY2(m_band->StartOnViewBand(&error), error.c_str());

        m_view = std::make_unique<TvGuideView>();
        m_view->resize(1920, 1080);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The main window's change slot while the guide is shown.
        connect(&m_band->Live().Controller(), &KvController::EpgEventInfoChangeSig, m_view.get(),
                [this](EPG_EventChangeInfo_t *info, int kind) {
                    if (kind == EPG_CHANGE_SCHEDULE) {
                        m_view->ReloadDays(*info);
                    }
                });
    }

    // NOW: a tile per entry with its name and the present title of its
    // display record. PROGRAMS: the logo column and seven day bars.
    void nowTilesAndDayBars() {
        m_filledFrom = EPG_GetCurrentTime();
        m_view->TvGuideUpdate();
        m_filledTo = EPG_GetCurrentTime();
        ItemWidgetList *tiles = m_view->ChannelIconList;
        QCOMPARE(tiles->count(), kChannels.size());
        {
            PlayListLock lock;
            PlayListDataBase *list = GetCurrentPlayListDataBase();
            QCOMPARE(list->GetCount(), kChannels.size());
            for (int i = 0; i < tiles->count(); ++i) {
                QCOMPARE(TileName(tiles, i), kChannels.at(i));
                const char *title = list->GetItemInfo(i)->pChannelsItem->eventName;
                QVERIFY(title != nullptr && title[0] != 0);
                auto *tile = qobject_cast<TvGuideIconListItem *>(tiles->RowWidget(i));
                QCOMPARE(tile->ChanelNameLabel->GetText(), QString::fromUtf8(title));
            }
        }
        LiveShot(*m_view, "TAVELLO_GUIDE_SHOTS", QStringLiteral("now"));

        m_view->ProgramPushButtonClickedSlot();
        ItemWidgetList *logos = m_view->ChannelLogoIconList;
        QCOMPARE(logos->count(), kChannels.size());
        for (int i = 0; i < logos->count(); ++i) {
            QCOMPARE(TileName(logos, i), kChannels.at(i));
        }
        QCOMPARE(Box()->PageCount(), 7);
        const QLocale english(QLocale::English);
        for (int d = 0; d < 7; ++d) {
            const GuideDate date = ReceiverDate(d);
            const QString day =
                QStringLiteral("%1.%2.%3").arg(date.day).arg(date.month).arg(date.year);
            const QString name =
                d == 0   ? QStringLiteral("TODAY")
                : d == 1 ? QStringLiteral("TOMORROW")
                         : english.dayName(QDate(date.year, date.month, date.day).dayOfWeek());
            QCOMPARE(Box()->PageAt(d)->PageBar->text(), name + QLatin1Char(' ') + day);
        }
    }

    // Every row of every page: the service's programmes of that date in
    // order; today open puts each row's running programme under the strip.
    void rowsHoldTheBroadcastWeek() {
        for (int d = 0; d < 7; ++d) {
            for (int row = 0; row < kChannels.size(); ++row) {
                QString shown;
                QVERIFY2(
                    RowAsBroadcast(Box()->PageAt(d), row, &shown),
                    qPrintable(
                        QStringLiteral("day %1, %2: %3").arg(d).arg(kChannels.at(row), shown)));
            }
        }
        TvGuideScheduleDayPageView *today = Box()->PageAt(0);
        today->PageBarClickedSlot();
        QCoreApplication::processEvents();
        QVERIFY(today->IsOpen());
        const QList<TimeSlotInfo> &strip = today->TimeSlotView()->TimeSlots();
        QCOMPARE(strip.size(), kChannels.size());
        for (int row = 0; row < kChannels.size(); ++row) {
            const QStringList cells = EventCells(today, row);
            const QStringList running = cells.filter(QRegularExpression(QStringLiteral("^NOW ")));
            QCOMPARE(running.size(), 1);
            QCOMPARE(strip.at(row).text, running.first());
        }
        LiveShot(*m_view, "TAVELLO_GUIDE_SHOTS", QStringLiteral("programs-today"));
    }

    // A click on Zwei HD's first "Unterwegs in Norwegen" of tomorrow.
    void clickOnTomorrowsCell() {
        TvGuideScheduleDayPageView *tomorrow = Box()->PageAt(1);
        tomorrow->PageBarClickedSlot();
        QCoreApplication::processEvents();
        QVERIFY(tomorrow->IsOpen());
        const int row = kChannels.indexOf(QStringLiteral("Tavello Zwei HD"));
        const int event = EventCells(tomorrow, row)
                              .indexOf(QRegularExpression(
                                  QStringLiteral("^\\d\\d:\\d\\d Unterwegs in Norwegen$")));
        QVERIFY(event >= 0);
        QListWidget *cells = tomorrow->RowWidget(row)->ScheduleListWidget;
        QListWidgetItem *cell = cells->item(tomorrow->LeadingBlankCount() + event);
        cells->scrollToItem(cell);
        QCoreApplication::processEvents();
        QSignalSpy clicked(m_view.get(), &TvGuideView::ProgramslistItemClickedSig);
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                          cells->visualItemRect(cell).center());
        QCOMPARE(clicked.count(), 1);
        const GuideDate date = ReceiverDate(1);
        QCOMPARE(clicked.first(), (QList<QVariant>{row, date.year, date.month, date.day,
                                                   tomorrow->GetWeek(), event}));
    }

    // A new schedule version on 490 MHz renames tomorrow's 20:30 programme
    // of Eins HD: its change report brings the title into tomorrow's row;
    // no other day's row changes.
    void scheduleChangeReachesTheOpenGuide() {
        const int row = kChannels.indexOf(QStringLiteral("Tavello Eins HD"));
        QList<QStringList> before;
        for (int d = 0; d < 7; ++d) {
            before << EventCells(Box()->PageAt(d), row);
        }
        const demomux::DemoMultiplex &mux = demomux::TheDemoBand().multiplexes.front();
        const demomux::DemoPlp &plp = mux.plps.front();
        const demomux::DemoService &eins = plp.services.front();
        std::vector<demomux::Programme> programmes =
            demomux::ProgrammesOf(eins, demomux::LocalClockAt(m_band->BandUtc()));
        const GuideDate date = ReceiverDate(1);
        const int64_t quizStart = EPG_DateToSeconds(date.year, date.month, date.day, 20, 30, 0);
        int changed = 0;
        for (demomux::Programme &programme : programmes) {
            if (GuideStartOf(programme, m_band->BandUtc()) == quizStart) {
                QCOMPARE(QString::fromStdString(programme.title), QStringLiteral("Quiz am Abend"));
                programme.title = kChangedTitle;
                ++changed;
            }
        }
        QCOMPARE(changed, 1);
        const std::string path = LiveViewBand::Instance().folder + "/mux490-changed.ts";
        std::string error;
        QVERIFY2(
            WritePlpStreamWithSchedule(path, m_band->BandUtc(), mux, plp, eins, programmes, &error),
            error.c_str());
        QVERIFY(m_band->Live().Rig().device().replaceStream(mux.frequencyKhz, plp.id, path));

        const ServiceKey key = DemoServiceKey(eins.name);
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
        const QString renamed = QStringLiteral("20:30 ") + QString::fromLatin1(kChangedTitle);
        QVERIFY2(QTest::qWaitFor(
                     [&] { return EventCells(Box()->PageAt(1), row).contains(renamed); }, kWaitMs),
                 qPrintable(EventCells(Box()->PageAt(1), row).join(QLatin1Char('|'))));
        QStringList expected = before.at(1);
        expected.replaceInStrings(QStringLiteral("20:30 Quiz am Abend"), renamed);
        QCOMPARE(EventCells(Box()->PageAt(1), row), expected);
        // Today's running mark may have moved on since; its titles stay.
        QCOMPARE(Titles(EventCells(Box()->PageAt(0), row)), Titles(before.at(0)));
        for (int d = 2; d < 7; ++d) {
            QCOMPARE(EventCells(Box()->PageAt(d), row), before.at(d));
        }
        LiveShot(*m_view, "TAVELLO_GUIDE_SHOTS", QStringLiteral("programs-changed"));
    }

    void cleanupTestCase() {
        m_view.reset();
        m_band.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(GuideLiveTest)

#include "guide_live_test.moc"
