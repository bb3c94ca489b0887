// Scenario sorting_details_live, real capture: the virtual stick loops the
// 7070 capture with its EIT schedule and time tables from 2022-04-02 06:00
// UTC (German offset), the receiver plays one of its services and fills
// its guide; the event details page opened on a schedule event of the next
// day shows the name a walk of the capture of our own reads, the text and
// the genre names of its content descriptors.
#include "eit_walker.h"
#include "guide_db_file.h"
#include "receiver_rig.h"
#include "virtual_stick_fixture.h"

#include "scan/channel_detailed_info_view.h"

#include "dvb_text.h"
#include "epg_programs_list_data_base.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"

#include "si/epg_time.h"
#include "si/tuner_base_param.h"
#include "streamkit/ts_reader.h"

#include <QTest>

#include <filesystem>

using namespace tavello::test;

namespace {

const char kCapture[] = "dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
constexpr uint16_t kOnId = 8395;
constexpr uint16_t kTsId = 8465;
constexpr uint16_t kServiceId = 16657;
constexpr int64_t kUtcStart = 1648879200; // 2022-04-02 06:00 UTC
constexpr int64_t kOffsetSeconds = 120 * 60;
constexpr int kMaxLoops = 5;
constexpr uint64_t kLoopStepMs = 100;

} // namespace

class SortingDetailsCaptureTest : public QObject {
    Q_OBJECT

private:
    tavello::os::ScopedTestClock m_clock;

private slots:
    void scheduleEventOfTheNextDay() {
        const std::string path = std::string(TAVELLO_TESTDATA) + "/streams/" + kCapture;
        if (!std::filesystem::exists(path)) {
            QSKIP("capture not found");
        }
        PlayerFixture player;
        player.Init()->SetOsdLanguage(KvPlayerManager::kEnglish);
        tavello::vstick::VirtualStickConfig config =
            OneMultiplexConfig(path, kOnePacketPerMs, true);
        config.multiplexes[0].time.utcStart = kUtcStart;
        config.multiplexes[0].time.offsetMinutes = kOffsetSeconds / 60;
        auto *rig = new ReceiverRig(*m_clock, config); // its tasks use it until the process ends
        QVERIFY(rig->start());
        dvb_service_t service{};
        service.m_stService =
            ServiceKey{kOnId, kTsId, kServiceId, TUNER_TYPE_DVBT2, 0, kTestFrequencyKhz};
        service.m_bIsVaild = 1;
        rig->addService(service);
        rig->switchTo(service.m_stService);

        // Loops of the capture until the stored schedule stops growing.
        rig->playIntoGuideUntilComplete(ReadTsFile(path).size() + 10, kLoopStepMs, kMaxLoops);
        GuideDbFile file;

        // The walk's first event of the service on 3 April with a name.
        const auto walked = ScheduleEventsOf(SectionsOfPid(ReadTsFile(path), 0x12), kOffsetSeconds);
        QVERIFY(walked.count(kServiceId) == 1);
        const WalkedEvent *chosen = nullptr;
        int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        for (const auto &[start, event] : walked.at(kServiceId)) {
            EPG_SecondsToDate(start, &y, &mo, &d, &h, &mi, &s);
            if (y == 2022 && mo == 4 && d == 3 && !event.names.empty() && h >= 8) {
                chosen = &event;
                break;
            }
        }
        QVERIFY(chosen != nullptr);
        EpgProgramsListDataBase cache;
        EpgServiceEntry *entry = NewEpgServiceEntry(service.m_stService, nullptr);
        EpgDayEntry *day = NewEpgDayEntry(2022, 4, 3, 0);
        cache.AppendDay(entry->dayList, day);
        day->eventList = new EpgEventList;
        cache.AppendEvent(day->eventList, NewEpgEventEntry("", 0, chosen->start, chosen->duration));
        cache.AppendService(entry);

        ChannelDetailedInfoView page;
        page.ShowWatchButton();
        page.ShowGuideEvent(entry, 2022, 4, 3, 0, 0);
        bool named = false;
        for (const auto &[language, name] : chosen->names) {
            named = named || page.NameLabel->text() == DvbStringToQString(name.data(), name.size());
        }
        QVERIFY2(named, qPrintable(page.NameLabel->text()));
        int32_t hour = 0, minute = 0;
        EPG_SecondsToDate(chosen->start, &y, &mo, &d, &hour, &minute, &s);
        QVERIFY(page.TimeLabel->text().startsWith(QString::asprintf("%02d:%02d - ", hour, minute)));
        QVERIFY(page.WatchPushButton->isHidden());
        const std::string where = "service_id = '" + std::to_string(kServiceId) +
                                  "' and start_time = '" + std::to_string(chosen->start) + "'";
        // The genre names of the event's content rows, read from the file:
        // the English name of each row's first-level nibble, in row order.
        QStringList genres;
        for (const GuideDbFile::Row &content :
             file.rows("select content_nibble_level_1 from eit_Schedule_content_table where " +
                       where + " order by rowid")) {
            for (const GuideDbFile::Row &name :
                 file.rows("select content_nibble_description from content_nibble_table where "
                           "content_nibble_level_1 = '" +
                           content.at(0).value_or("") +
                           "' and content_nibble_level_2 = '0' and ISO_639_language_code = 'eng' "
                           "order by rowid")) {
                genres << QString::fromStdString(name.at(0).value_or(""));
            }
        }
        QCOMPARE(page.TypeLabel->text(), genres.join(QStringLiteral("  ")));
        if (file.count("eit_Schedule_short_event_table",
                       where + " and length(short_event_text_description) > 0") +
                file.count("eit_Schedule_extented_event_table",
                           where + " and length(extended_event_text_char) > 0") >
            0) {
            QVERIFY(!page.DetailInfoLabel->text().trimmed().isEmpty());
        }
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    SortingDetailsCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sorting_details_capture_test.moc"
