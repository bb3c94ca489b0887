/*
 * Brings a whole receiver up on the demo band for user-interface tests. Start reads the band's
 * time, starts clock, player and receiver, scans, copies the service list into the play lists,
 * tunes to each PLP until its schedule is in the database, and waits for one pass of the guide
 * refresh thread. A step that fails ends the start with false. What the guide should hold is
 * worked out from the same band time that set the clock, so stored rows and expected programmes
 * can be compared. WritePlpStreamWithSchedule stands apart: it writes a PLP stream with one
 * service's schedule changed.
 */
#include "live_band_guide.h"

#include "demo_band_run.h"
#include "demo_guide_week.h"
#include "guide_db_file.h"
#include "live_view_band.h"

#include "application_style_sheet.h"
#include "kv_player_manager.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "refresh_epg_date_thread.h"
#include "view_list_items.h"

#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"

#include "si/channel_list.h"
#include "si/epg_time.h"
#include "si/search.h"
#include "si/zapper.h"

#include "encoder.h"
#include "free_packet_filler.h"
#include "guide_sections.h"
#include "plp_insertions.h"
#include "streamkit/section_builder.h"
#include "streamkit/ts_reader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>

namespace tavello::test {

namespace {

// An upper limit, not a fixed delay: QTest::qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 120000;
// Each PLP's stream sends its whole schedule once a loop; a few loops are
// enough, also on a loaded machine.
constexpr int kWeekWaitMs = 180000;

namespace demomux = tavello::demomux;

// Reads the database file through a connection of its own, opened anew for each call. The column
// names must match the table's, odd spelling included, since rows() throws when the query does not
// compile.
int StoredScheduleRows(const demomux::GuideOwner &owner) {
    GuideDbFile file;
    return file.count("eit_Schedule_table",
                      "original_network_id='" + std::to_string(owner.originalNetworkId) +
                          "' and tansport_stream_id='" + std::to_string(owner.tsId) +
                          "' and service_id='" + std::to_string(owner.serviceId) + "'");
}

} // namespace

// The order matters: the receiver was built on the test clock and started after the player, so it
// goes first, while both still exist. The play list entries go next, and the player last.
LiveBandGuide::~LiveBandGuide() {
    m_live.reset();
    ReleasePlayLists();
    m_player.reset();
}

bool LiveBandGuide::StartOnViewBand(std::string *problem) {
    const auto stick = LiveViewBand::Instance().Stick(problem);
    return stick && Start(*stick, LiveViewBand::Instance().folder, problem);
}

bool LiveBandGuide::Start(const vstick::VirtualStickConfig &stick, const std::string &bandFolder,
                          std::string *problem) {
    // Must come before StartReceiver, which starts the test clock at this time.
    m_bandUtc = DemoBandMadeUtc(bandFolder);
    if (!StartReceiver(stick, problem)) {
        return false;
    }
    if (!ScanDemoBand(*m_live)) {
        *problem = "the scan did not end";
        return false;
    }
    // Needs the finished scan, as the entries are built from the receiver's service list.
    FillPlayListsFromServiceList();
    if (!StoreEveryWeek(m_bandUtc, problem)) {
        return false;
    }
    if (!RefreshDisplayRecords()) {
        *problem = "the guide refresh thread made no pass";
        return false;
    }
    return true;
}

bool LiveBandGuide::StartReceiver(const vstick::VirtualStickConfig &stick, std::string *problem) {
    // The band's guide is made for the week from the day it was made, and
    // its present/following tables for the moment it was made: the
    // receiver's time starts there, not at the computer's, which may already
    // be in the next programme when the encoder took long. Another stick's
    // time starts at the computer's.
    const int64_t utcStart = m_bandUtc > 0 ? m_bandUtc : static_cast<int64_t>(std::time(nullptr));
    // Installed before the player and the receiver are made, so that both start on the test clock.
    // The first value is the monotonic start in milliseconds, the second the wall time in seconds.
    m_clock = std::make_unique<os::ScopedTestClock>(1000000, utcStart);
    m_player = std::make_unique<PlayerFixture>();
    KvPlayerManager *manager = m_player->Init();
    manager->SetOsdLanguage(KvPlayerManager::kEnglish);
    qApp->setStyleSheet(ApplicationStyleSheet(*manager));
    m_live = std::make_unique<LiveReceiver>(**m_clock, stick);
    m_live->Start();
    CreatePlayListDataBases();
    RegisterViewListItems();
    if (!m_live->PlugAndWaitForStick()) {
        *problem = "the stick did not get ready";
        return false;
    }
    return true;
}

// Delivers pending events first, so that layout and text changes already posted show in the
// picture. A file is written only when both the environment variable and the name have a value;
// WaitForPicture passes neither, so its repeated grabs leave no files.
QImage LiveShot(QWidget &widget, const char *folderVariable, const QString &name) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage shot = widget.grab().toImage();
    const QString folder = qEnvironmentVariable(folderVariable);
    if (!folder.isEmpty() && !name.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
    }
    return shot;
}

// The message carries a pointer, so the handle is copied to the SM heap, where it outlives this
// call. A result of 1 hands the copy over with the message; with another result it is freed here.
// The handle is sent as 64 bits whatever the width of WId.
bool PostVideoWindow(WId window) {
    const uint64_t handle = window;
    void *copy = SM_Malloc(sizeof(handle));
    if (copy == nullptr) {
        return false;
    }
    std::memcpy(copy, &handle, sizeof(handle));
    SM_TaskMsg message{DECODER_CHANGE_VIDEO_HWD, copy, sizeof(handle)};
    if (SM_SendQueueByTaskid(PlayControl_GetTaskId(), &message) == 1) {
        return true;
    }
    SM_Free(copy); // a request that was not posted is still ours
    return false;
}

// An empty result means that the picture matches the marks.
std::vector<std::string> WaitForPicture(QWidget &video, const PictureMarks &marks) {
    std::vector<std::string> problems{"no picture"};
    // The problems of the last grab are the answer, shown or not.
    (void)QTest::qWaitFor(
        [&] {
            problems = PictureProblems(LiveShot(video, "", QString()), marks);
            return problems.empty();
        },
        kWaitMs);
    return problems;
}

// Guide seconds are local time already, so no offset is added: 1709669400 gives "20:10".
QString ClockOf(int64_t seconds) {
    int32_t y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    EPG_SecondsToDate(seconds, &y, &m, &d, &hh, &mm, &ss);
    return QStringLiteral("%1:%2")
        .arg(hh, 2, 10, QLatin1Char('0'))
        .arg(mm, 2, 10, QLatin1Char('0'));
}

// The service is copied into the entry, so the caller's variable may go out of scope. The caller
// takes over the entry; those put into the play lists are deleted by ReleasePlayLists.
PlaylistItemInfo *PlayListEntryOf(const dvb_service_t &service) {
    PlaylistItemInfo *entry = NewPlaylistItem();
    *entry->pServiceInfo = service;
    ChannelsItem *item = entry->pChannelsItem;
    item->lcnData = service.m_dwLcn;
    const char *name = reinterpret_cast<const char *>(service.m_pbServiceName);
    ReplaceText(item->channelsName, CopyText(name, DVB_NAME_BYTES - 1));
    ReplaceText(
        item->logPicData,
        CopyText(
            KvPlayerManager::GetInstance()->GetChannelLogoName(name, DVB_NAME_BYTES - 1).toUtf8()));
    return entry;
}

bool ScanDemoBand(LiveReceiver &live) {
    return live.ScanWholeBand(kWaitMs);
}

void FillPlayListsFromServiceList() {
    PlayListLock lock;
    const uint16_t count = CHANNEL_GetServiceCount(SER_LIST_ORIGINAL);
    QList<PlaylistItemInfo *> scanned;
    for (uint16_t index = 0; index < count; ++index) {
        dvb_service_t service{};
        if (CHANNEL_GetNextServiceInfoFromList(&service, index) == 0) {
            scanned.append(PlayListEntryOf(service));
        }
    }
    // Orders by channel number; the stable sort keeps services with the same number in service
    // list order. Numbers 5, 1, 5 become 1, 5, 5 with the first 5 still ahead of the second.
    std::stable_sort(scanned.begin(), scanned.end(), [](PlaylistItemInfo *a, PlaylistItemInfo *b) {
        return a->pChannelsItem->lcnData < b->pChannelsItem->lcnData;
    });
    GetOriginalPlayListDataBase()->AddNodes(scanned);
    // Both stores get the same pointers, not copies, which ReleasePlayLists has to respect.
    GetCurrentPlayListDataBase()->AddNodes(scanned);
}

void ReleasePlayLists() {
    PlayListLock lock;
    // The current list shares its entries with the original list, so it is only emptied here.
    // Deleting the contents through both would free each entry twice.
    GetCurrentPlayListDataBase()->ClearNode();
    for (PlayListDataBase *store : {GetOriginalPlayListDataBase(), GetCustomPlayListDataBase(),
                                    GetDeletedPlayListDataBase()}) {
        // Counting down keeps the indexes of the entries still to be deleted valid while the list
        // shrinks.
        for (int i = store->GetCount() - 1; i >= 0; --i) {
            store->DeleteNodeAndContent(i);
        }
        store->ClearNode();
    }
}

// Relies on MakeDemoBand having set the file's modification time to the moment the tables were
// made for. A copy of the folder that does not keep file times would give another moment.
int64_t DemoBandMadeUtc(const std::string &folder) {
    return QFileInfo(QString::fromStdString(folder + "/stick.json"))
        .lastModified()
        .toSecsSinceEpoch();
}

ServiceKey DemoServiceKey(const std::string &name) {
    const demomux::DemoBand &band = demomux::TheDemoBand();
    for (const demomux::DemoMultiplex &mux : band.multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            for (const demomux::DemoService &service : plp.services) {
                if (service.name == name) {
                    return ServiceKey{band.originalNetworkId, plp.tsId, service.serviceId,
                                      TUNER_TYPE_DVBT2,       0,        mux.frequencyKhz};
                }
            }
        }
    }
    // A name the band does not have gives a key with zeroed fields.
    return ServiceKey{};
}

// Tunes to one service, but waits for all services with the same transport stream id, because the
// PLP's stream carries the schedules of them all. A service counts as stored once it has at least
// as many rows as programmes; when the time runs out, the counts of each go into *problem.
bool StoreWeekOf(int64_t bandUtc, const std::string &service, std::string *problem) {
    const std::vector<DemoGuideService> services = DemoGuideServices(bandUtc);
    const ServiceKey key = DemoServiceKey(service);
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
    const auto stored = [&] {
        for (const DemoGuideService &demo : services) {
            if (demo.owner.tsId == key.m_dwTsId &&
                StoredScheduleRows(demo.owner) < int(demo.programmes.size())) {
                return false;
            }
        }
        return true;
    };
    if (QTest::qWaitFor(stored, kWeekWaitMs)) {
        return true;
    }
    *problem = "the week of the PLP of " + service + " was not stored:";
    for (const DemoGuideService &demo : services) {
        if (demo.owner.tsId == key.m_dwTsId) {
            *problem += " " + demo.service->name + " " +
                        std::to_string(StoredScheduleRows(demo.owner)) + " of " +
                        std::to_string(demo.programmes.size());
        }
    }
    return false;
}

bool StoreEveryWeek(int64_t bandUtc, std::string *problem) {
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            // One service per PLP is enough, as StoreWeekOf waits for its neighbours too. front()
            // needs a PLP with at least one service.
            if (!StoreWeekOf(bandUtc, plp.services.front().name, problem)) {
                return false;
            }
        }
    }
    return true;
}

bool RefreshDisplayRecords() {
    RefreshEpgDateThread thread;
    // Connected before the thread starts, so that a pass that ends quickly is counted too.
    QSignalSpy passes(&thread, &RefreshEpgDateThread::UpdateEpgInfoSucceed);
    thread.start();
    thread.RequestRefresh(0, 0, 0);
    const bool passed = QTest::qWaitFor([&] { return !passes.isEmpty(); }, kWaitMs);
    thread.SetStop(true);
    // The thread must have ended before its object leaves scope, since Qt aborts the program when
    // a running QThread is destroyed; this holds after a time-out as well.
    thread.wait();
    return passed;
}

std::vector<DayProgramme> ProgrammesOnDate(int64_t bandUtc, const std::string &service, int year,
                                           int month, int day) {
    const int64_t midnight = EPG_DateToSeconds(year, month, day, 0, 0, 0);
    std::vector<DayProgramme> programmes;
    for (const DemoGuideService &demo : DemoGuideServices(bandUtc)) {
        if (demo.service->name != service) {
            continue;
        }
        for (const demomux::Programme &programme : demo.programmes) {
            const int64_t start = GuideStartOf(programme, bandUtc);
            // A programme belongs to the local day it starts on: one starting at 00:00 is in, one
            // from 23:50 to 00:20 is listed on the first day only.
            if (start >= midnight && start < midnight + demomux::kSecondsPerDay) {
                programmes.push_back({start, GuideEndOf(programme, bandUtc),
                                      QString::fromStdString(programme.title)});
            }
        }
    }
    return programmes;
}

// Repeats the maker's steps for one PLP: it reads the encoded stream from the cache, works out the
// table insertions and fills them into free packets. In between, the service's schedule sections
// are swapped for ones built from the given programmes.
bool WritePlpStreamWithSchedule(const std::string &path, int64_t bandUtc,
                                const demomux::DemoMultiplex &mux, const demomux::DemoPlp &plp,
                                const demomux::DemoService &service,
                                const std::vector<demomux::Programme> &programmes,
                                std::string *error) {
    constexpr uint16_t kEitPid = 0x0012;
    const demomux::DemoBand &band = demomux::TheDemoBand();
    const demomux::LocalClock clock = demomux::LocalClockAt(bandUtc);
    const std::string encodedPath = demomux::EncodedStream(mux, plp, DemoBandCacheFolder(), error);
    if (encodedPath.empty()) {
        return false;
    }
    const demomux::TsPackets encoded = streamkit::ReadTsFile(encodedPath);
    std::set<uint16_t> encodedPids;
    for (const demomux::DemoService &each : plp.services) {
        for (uint16_t pid : demomux::EncodedPids(each)) {
            encodedPids.insert(pid);
        }
    }
    const demomux::StreamTimeline timeline(encoded, encodedPids);
    std::vector<demomux::Insertion> insertions = demomux::PlpInsertions(band, plp, timeline, clock);

    const demomux::GuideOwner owner{service.serviceId, plp.tsId, band.originalNetworkId};
    const std::vector<streamkit::Bytes> broadcast =
        demomux::ScheduleOf(owner, demomux::ProgrammesOf(service, clock));
    std::vector<streamkit::Bytes> changed = demomux::ScheduleOf(owner, programmes);
    // Sections are exchanged by position, so both schedules need the same number of them.
    if (changed.size() != broadcast.size()) {
        *error = "the changed schedule has another number of sections";
        return false;
    }
    for (size_t i = 0; i < changed.size(); ++i) {
        streamkit::Bytes &section = changed[i];
        if (section != broadcast[i]) {
            // version_number: bits 5..1 of the sixth byte.
            const uint8_t version = static_cast<uint8_t>(((section[5] >> 1) + 1) & 0x1F);
            // A raised version marks the section as changed; unchanged sections keep theirs. The
            // mask 0xC1 keeps the bits around the version: 0xC3 holds version 1 and becomes 0xC5
            // with version 2. Version 31 wraps to 0.
            section[5] = static_cast<uint8_t>((section[5] & 0xC1) | (version << 1));
            // Drops the old four-byte CRC, which no longer fits the changed bytes, before a new
            // one is appended.
            section.resize(section.size() - 4);
            streamkit::AppendCrc(section);
        }
    }
    for (demomux::Insertion &insertion : insertions) {
        if (insertion.pid != kEitPid || insertion.sections.size() != 1) {
            continue;
        }
        // The unchanged section serves as the search key. Sections that are not in this service's
        // schedule are not found and stay as they are.
        const auto found =
            std::find(broadcast.begin(), broadcast.end(), insertion.sections.front());
        if (found != broadcast.end()) {
            insertion.sections.front() = changed[size_t(found - broadcast.begin())];
        }
    }
    const demomux::TsPackets out =
        demomux::FillFreePackets(encoded, timeline, std::move(insertions), error);
    if (out.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(out.data()),
               static_cast<std::streamsize>(out.size() * sizeof(out.front())));
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Counts from the receiver's clock, not the computer's, as the two can differ by days under a test
// clock. Negative values give past days, and going through seconds carries over month ends: one
// day after 31 January is 1 February.
GuideDate ReceiverDate(int daysFromToday) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(int64_t{EPG_GetCurrentTime()} + int64_t{daysFromToday} * 86400, &year, &month,
                      &day, &hour, &minute, &second);
    return GuideDate{year, month, day};
}

} // namespace tavello::test
