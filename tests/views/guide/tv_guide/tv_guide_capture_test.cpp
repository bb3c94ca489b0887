// The guide page on a real capture's schedule: the EIT sections of
// TestingDVBTDriverManagerData_7070.ts go through the receiver's own entry
// for EIT sections with the receiver clock on 2022-04-02 06:00 UTC at +120
// minutes; every row of every day page must hold exactly the events the
// receiver stored for that service and local date, in order, with their
// names decoded as DVB text, and each of them must be an event of that
// name in a walk of the capture of our own (tests/support/oracles).
#include "day_page_cells.h"
#include "tv_guide_fixture.h"

#include "eit_walker.h"
#include "guide_db_file.h"

#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "guide/tv_guide_tool_box_view.h"
#include "guide/tv_guide_view.h"

#include "dvb_text.h"
#include "global_application.h"
#include "offscreen_screen_leak.h"

#include "streamkit/ts_reader.h"

#include <QTest>

#include <filesystem>
#include <map>
#include <set>
#include <string>

using namespace tavello::test;

namespace {

constexpr char kCapture[] = "/streams/dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
constexpr uint16_t kTsId = 8465;
constexpr uint16_t kOnId = 8395;
constexpr int64_t kUtcStart = 1648879200; // 2022-04-02 06:00 UTC
constexpr int kOffsetMinutes = 120;

} // namespace

class TvGuideCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void rowsHoldTheCapturesSchedule() {
        const std::string path = std::string(TAVELLO_TESTDATA) + kCapture;
        if (!std::filesystem::exists(path)) {
            QSKIP("capture not found");
        }
        SetReceiverTime(kUtcStart);
        dt_set_local_time_offset(kOffsetMinutes, 1);
        // The capture repeats its sections; each is handed over once.
        std::vector<tavello::streamkit::Bytes> schedule;
        std::set<tavello::streamkit::Bytes> seen;
        for (const tavello::streamkit::Bytes &section :
             SectionsOfPid(tavello::streamkit::ReadTsFile(path), 0x12)) {
            if (section.size() > 3 && section[0] >= 0x50 && section[0] <= 0x5F &&
                seen.insert(section).second) {
                schedule.push_back(section);
                EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size()));
            }
        }
        const auto walked = ScheduleEventsOf(schedule, kOffsetMinutes * 60);
        QCOMPARE(walked.size(), size_t{18});
        std::vector<uint16_t> services;
        for (const auto &[serviceId, events] : walked) {
            services.push_back(serviceId);
            MakeGuideChannel(serviceId);
        }
        TvGuideView view;
        view.resize(1400, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.TvGuideUpdate();
        TvGuideToolBoxView *box = view.TvGuideToolBox;
        QCOMPARE(box->PageCount(), 7);
        QCOMPARE(box->PageAt(0)->PageBar->text(), QStringLiteral("TODAY 2.4.2022"));
        const int64_t now = EPG_GetCurrentTime();
        const int64_t midnight = now - now % 86400;
        int cells = 0;
        for (int d = 0; d < 7; ++d) {
            const int64_t dayStart = midnight + d * 86400;
            for (size_t s = 0; s < services.size(); ++s) {
                // The receiver's rows of the service and day, each also
                // found in the walk of the capture under the same name.
                QStringList expected;
                const auto stored = StoredEvents(services[s], dayStart, dayStart + 86400);
                for (const auto &[start, event] : stored) {
                    const auto &walkedEvents = walked.at(services[s]);
                    const auto found = walkedEvents.find(start);
                    QVERIFY(found != walkedEvents.end() && !found->second.names.empty());
                    QCOMPARE(found->second.duration, event.first);
                    const std::string &name = event.second;
                    bool named = false;
                    for (const auto &walkedName : found->second.names) {
                        named = named || walkedName.second == name;
                    }
                    QVERIFY(named);
                    const bool running = start < now && now < start + event.first;
                    const QString time = QStringLiteral("%1:%2")
                                             .arg(start % 86400 / 3600, 2, 10, QLatin1Char('0'))
                                             .arg(start % 3600 / 60, 2, 10, QLatin1Char('0'));
                    expected << (running ? QStringLiteral("NOW ") : time + QStringLiteral(" ")) +
                                    DvbStringToQString(name.data(), name.size());
                }
                if (expected.isEmpty()) {
                    expected << QStringLiteral("   ");
                }
                cells += expected.size();
                const QStringList shown = EventCells(box->PageAt(d), static_cast<int>(s));
                QVERIFY2(shown == expected, qPrintable(QStringLiteral("day %1 service %2: %3 | %4")
                                                           .arg(d)
                                                           .arg(services[s])
                                                           .arg(shown.join(QLatin1Char('/')),
                                                                expected.join(QLatin1Char('/')))));
            }
        }
        QVERIFY(cells > 7 * 18);
        view.ClearAll();
        RemoveGuideChannels();
    }

private:
    // Start -> (duration, name) of the service's stored events that start
    // in [from, to); of several names of an event the last stored one.
    static std::map<int64_t, std::pair<uint32_t, std::string>>
    StoredEvents(uint16_t serviceId, int64_t from, int64_t to) {
        std::map<int64_t, std::pair<uint32_t, std::string>> events;
        GuideDbFile file;
        const std::string where = " where service_id = '" + std::to_string(serviceId) + "'";
        for (const GuideDbFile::Row &row :
             file.rows("select start_time, duration from eit_Schedule_table" + where)) {
            const int64_t start = std::stoll(row.at(0).value_or("0"));
            if (start >= from && start < to) {
                events[start].first = static_cast<uint32_t>(std::stoul(row.at(1).value_or("0")));
            }
        }
        for (const GuideDbFile::Row &row :
             file.rows("select start_time, event_name from eit_Schedule_short_event_table" + where +
                       " order by rowid")) {
            const auto event = events.find(std::stoll(row.at(0).value_or("0")));
            if (event != events.end()) {
                event->second.second = row.at(1).value_or("");
            }
        }
        return events;
    }

    static void MakeGuideChannel(uint16_t serviceId) {
        PlaylistItemInfo *entry = MakeEntry(
            ServiceOf{"Dienst " + QByteArray::number(serviceId), serviceId, 522000, kTsId, kOnId});
        PlayListLock lock;
        GetOriginalPlayListDataBase()->AddNode(entry);
        GetCurrentPlayListDataBase()->AddNode(entry);
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    GuideTestProcess process;
    TvGuideCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tv_guide_capture_test.moc"
