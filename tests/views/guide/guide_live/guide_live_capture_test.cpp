// Scenario guide_live, real capture: the virtual stick plays
// TestingDVBTDriverManagerData_7070.ts, a Czech DVB-T2 multiplex of 18
// services, on the first entry of the scan's band plan at one packet a
// millisecond (a loop of about 14 seconds), with time tables from
// 2022-04-02 06:00 UTC at +120 minutes. The receiver, started as the
// program starts it, scans the band, the play list is filled from the
// scanned list, and the service whose sound the capture holds plays until
// the guide database holds that day's schedule of every service. The guide
// then shows, for each service, the events of that local date that a walk
// of the capture of our own reads, with their names decoded as DVB text.
// The screenshot goes to the folder in TAVELLO_GUIDE_SHOTS.
#include "live_band_guide.h"

#include "day_page_cells.h"
#include "eit_walker.h"
#include "guide_db_file.h"
#include "virtual_stick_fixture.h"

#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_tool_box_view.h"
#include "guide/tv_guide_view.h"

#include "dvb_text.h"
#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"

#include "si/epg_time.h"
#include "si/zapper.h"
#include "streamkit/ts_reader.h"

#include <QTest>

#include <algorithm>
#include <map>

using namespace tavello::test;

namespace {

constexpr char kCapture[] =
    TAVELLO_TESTDATA "/streams/dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
constexpr int64_t kUtcStart = 1648879200; // 2022-04-02 06:00 UTC
constexpr int kOffsetMinutes = 120;
constexpr uint16_t kEitPid = 0x12;
constexpr int kServices = 18;
// The service whose programme map and sound the capture holds.
constexpr uint16_t kPlayedServiceId = 16657;
constexpr int kWaitMs = 300000;

using WalkedDay = std::map<int64_t, WalkedEvent>;

// The walked events of the service that start on the local day.
WalkedDay EventsOfDay(const std::map<int64_t, WalkedEvent> &events, int64_t midnight) {
    return WalkedDay(events.lower_bound(midnight), events.lower_bound(midnight + 86400));
}

// The schedule rows the receiver stored for the service that start on the
// local day.
int StoredRowsOfDay(GuideDbFile &file, uint16_t serviceId, int64_t midnight) {
    const std::string day = "service_id = '" + std::to_string(serviceId) +
                            "' and cast(start_time as integer) >= " + std::to_string(midnight) +
                            " and cast(start_time as integer) < " +
                            std::to_string(midnight + 86400);
    return std::min(file.count("eit_Schedule_table", day),
                    file.count("eit_Schedule_short_event_table", day));
}

// Whether the row's cells are the events, in order, each "HH:MM name" or,
// when it runs at `now`, "NOW name", with one of the event's names.
bool RowShows(const QStringList &cells, const WalkedDay &events, int64_t now) {
    if (cells.size() != int(events.size())) {
        return false;
    }
    int i = 0;
    for (const auto &[start, event] : events) {
        const bool running = start < now && now < start + event.duration;
        const QString time = running ? QStringLiteral("NOW ") : ClockOf(start) + QLatin1Char(' ');
        bool named = false;
        for (const auto &[language, name] : event.names) {
            named = named || cells.at(i) == time + DvbStringToQString(name.data(), name.size());
        }
        if (!named) {
            return false;
        }
        ++i;
    }
    return true;
}

} // namespace

class GuideLiveCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void todayOfEveryServiceAsTheCaptureHasIt() {
        tavello::vstick::VirtualStickConfig stick =
            OneMultiplexConfig(kCapture, kOnePacketPerMs, true);
        stick.multiplexes[0].time.utcStart = kUtcStart;
        stick.multiplexes[0].time.offsetMinutes = kOffsetMinutes;
        LiveBandGuide live;
        std::string error;
        QVERIFY2(live.StartReceiver(stick, &error), error.c_str());
        QVERIFY(live.Live().ScanWholeBand(kWaitMs));
        FillPlayListsFromServiceList();
        ServiceKey played{};
        {
            PlayListLock lock;
            PlayListDataBase *list = GetCurrentPlayListDataBase();
            QCOMPARE(list->GetCount(), kServices);
            for (int i = 0; i < list->GetCount(); ++i) {
                const ServiceKey &key = list->GetItemInfo(i)->pServiceInfo->m_stService;
                if (key.m_dwServiceId == kPlayedServiceId) {
                    played = key;
                }
            }
        }
        QCOMPARE(played.m_dwServiceId, kPlayedServiceId);
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &played, sizeof(played));

        const auto walked = ScheduleEventsOf(SectionsOfPid(ReadTsFile(kCapture), kEitPid),
                                             int64_t{kOffsetMinutes} * 60);
        QCOMPARE(int(walked.size()), kServices);
        const int64_t midnight = EPG_DateToSeconds(2022, 4, 2, 0, 0, 0);
        GuideDbFile file;
        const auto dayStored = [&] {
            for (const auto &[serviceId, events] : walked) {
                if (StoredRowsOfDay(file, serviceId, midnight) <
                    int(EventsOfDay(events, midnight).size())) {
                    return false;
                }
            }
            return true;
        };
        QVERIFY(QTest::qWaitFor(dayStored, kWaitMs));
        QCOMPARE(ReceiverDate().day, 2);

        TvGuideView view;
        view.resize(1920, 1080);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int64_t filledFrom = EPG_GetCurrentTime();
        view.TvGuideUpdate();
        view.ProgramPushButtonClickedSlot();
        const int64_t filledTo = EPG_GetCurrentTime();
        QCOMPARE(view.ChannelLogoIconList->count(), kServices);
        TvGuideScheduleDayPageView *today = view.TvGuideToolBox->PageAt(0);
        QCOMPARE(today->PageBar->text(), QStringLiteral("TODAY 2.4.2022"));
        for (int row = 0; row < kServices; ++row) {
            uint16_t serviceId = 0;
            {
                PlayListLock lock;
                serviceId = GetCurrentPlayListDataBase()
                                ->GetItemInfo(row)
                                ->pServiceInfo->m_stService.m_dwServiceId;
            }
            const WalkedDay events = EventsOfDay(walked.at(serviceId), midnight);
            const QStringList cells = EventCells(today, row);
            QVERIFY2(!events.empty() &&
                         (RowShows(cells, events, filledFrom) || RowShows(cells, events, filledTo)),
                     qPrintable(QStringLiteral("service %1: %2")
                                    .arg(serviceId)
                                    .arg(cells.join(QLatin1Char('|')))));
        }
        today->PageBarClickedSlot();
        QCoreApplication::processEvents();
        QVERIFY(today->IsOpen());
        LiveShot(view, "TAVELLO_GUIDE_SHOTS", QStringLiteral("programs-7070"));
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    GuideLiveCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "guide_live_capture_test.moc"
