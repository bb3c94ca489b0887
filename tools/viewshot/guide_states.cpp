// Fixture states of the TV guide: its tiles, a day page, the accordion and
// the guide page, over guide data written through the receiver's own guide
// (the demo band's schedules) into the run's database folder, with the
// receiver clock set to a fixed time.
#include "view_states.h"

#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_logo_icon_list_item.h"
#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "guide/tv_guide_tool_box_view.h"
#include "guide/tv_guide_view.h"

#include "epg_programs_list_data_base.h"
#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "skin_path.h"
#include "view_list_items.h"

#include "demo_guide_week.h"
#include "guide_receiver.h"
#include "streamkit/ts_reader.h"

#include "ciresource/dt_clock.h"
#include "runtime/sm.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace tavello::demomux;
using tavello::test::DemoGuideService;
using tavello::test::DemoGuideServices;
using tavello::test::SetDemoGuideClock;
using tavello::test::WriteDemoGuideWeek;

// The guide's "now" in every state of the demo band.
constexpr int64_t kShotUtc = tavello::test::kDemoGuideUtc;

// The real capture of the state programs-7070 and its time.
constexpr char kCapture[] = "/streams/dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
constexpr int64_t kCaptureUtc = 1648879200; // 2022-04-02 06:00 UTC
constexpr int kCaptureOffsetMinutes = 120;
constexpr uint16_t kSdtPid = 0x11;
constexpr uint16_t kEitPid = 0x12;
constexpr uint8_t kSdtActual = 0x42;

// The play-list entries of the states; released when the next state makes
// its own and at the end of the run.
class ShotPlayList {
public:
    ~ShotPlayList() { Clear(); }

    void Clear() {
        PlayListLock lock;
        GetCurrentPlayListDataBase()->ClearNode();
        for (PlaylistItemInfo *entry : entries_) {
            FreePlaylistItem(entry);
        }
        entries_.clear();
    }

    // An entry with the service's name and logo and, when one runs at now,
    // its present programme.
    void Add(const DemoGuideService &shot, int64_t now, int offsetSeconds) {
        PlaylistItemInfo *entry = NewEntry(shot.owner, shot.service->name, shot.service->lcn);
        ChannelsItem *item = entry->pChannelsItem;
        for (const Programme &programme : shot.programmes) {
            const int64_t start = programme.startUtc + offsetSeconds;
            if (start <= now && now < start + programme.durationSeconds) {
                ReplaceText(item->eventName, CopyText(programme.title.c_str()));
                item->startTime = start;
                item->duration = static_cast<int32_t>(programme.durationSeconds);
                item->endTime = start + programme.durationSeconds;
                ReplaceText(item->startTimeChr, ClockText(start));
                ReplaceText(item->endTimeChr, ClockText(item->endTime));
                item->progress = (now - start) * 100 / programme.durationSeconds;
            }
        }
        Append(entry);
    }

    // An entry with the service's name (DVB text) and logo only.
    void Add(const GuideOwner &owner, const std::string &name, uint16_t lcn) {
        Append(NewEntry(owner, name, lcn));
    }

private:
    static PlaylistItemInfo *NewEntry(const GuideOwner &owner, const std::string &name,
                                      uint16_t lcn) {
        PlaylistItemInfo *entry = NewPlaylistItem();
        entry->pServiceInfo->m_stService =
            ServiceKey{owner.originalNetworkId, owner.tsId, owner.serviceId, 3, 0, 0};
        std::memcpy(entry->pServiceInfo->m_pbServiceName, name.data(), name.size());
        entry->pServiceInfo->m_bSerNameLen = static_cast<uint8_t>(name.size());
        ChannelsItem *item = entry->pChannelsItem;
        item->lcnData = lcn;
        ReplaceText(item->channelsName, CopyText(name.c_str()));
        ReplaceText(
            item->logPicData,
            CopyText(KvPlayerManager::GetInstance()->GetChannelLogoName(name.c_str()).toUtf8()));
        return entry;
    }

    void Append(PlaylistItemInfo *entry) {
        entries_.push_back(entry);
        PlayListLock lock;
        GetCurrentPlayListDataBase()->AddNode(entry);
    }

    std::vector<PlaylistItemInfo *> entries_;
};

ShotPlayList &PlayList() {
    static ShotPlayList list;
    return list;
}

// The receiver's guide on the run's database folder, started once.
void StartGuide() {
    static bool started = false;
    if (!started) {
        started = true;
        SM_Init();
        EPG_Init();
    }
}

// Leaves the play list and the guide cache of the previous state behind.
void ClearShotLists() {
    PlayList().Clear();
    GetEpgProgramsListDataBase()->ClearServices();
    RegisterViewListItems();
}

// The guide with the demo band's week written once; the clock at kShotUtc.
void StartDemoGuide() {
    static bool written = false;
    StartGuide();
    if (!written) {
        written = true;
        WriteDemoGuideWeek(kShotUtc);
    }
    SetDemoGuideClock(kShotUtc);
    ClearShotLists();
}

// The services of the capture's schedule with their names of its SDT
// (actual), by service id.
std::map<uint16_t, std::string> CaptureServices(const Bytes &capture) {
    std::map<uint16_t, std::string> services;
    for (const Bytes &section : tavello::streamkit::SectionsOfPid(
             tavello::streamkit::SplitPackets(capture.data(), capture.size()), kSdtPid)) {
        if (section.size() < 15 || section[0] != kSdtActual) {
            continue;
        }
        const size_t end = section.size() - 4;
        for (size_t at = 11; at + 5 <= end;) {
            const uint16_t serviceId = static_cast<uint16_t>(section[at] << 8 | section[at + 1]);
            const size_t loopEnd =
                std::min(end, at + 5 + ((section[at + 3] & 0x0F) << 8 | section[at + 4]));
            for (size_t d = at + 5; d + 2 <= loopEnd && d + 2 + section[d + 1] <= loopEnd;
                 d += 2 + section[d + 1]) {
                // Service descriptor: type, provider name, service name.
                const size_t provider = d + 3;
                if (section[d] == 0x48 &&
                    provider + 1 + section[provider] < d + 2 + section[d + 1]) {
                    const size_t name = provider + 1 + section[provider];
                    const size_t length = std::min<size_t>(section[name], loopEnd - name - 1);
                    services[serviceId] =
                        std::string(section.begin() + static_cast<long>(name) + 1,
                                    section.begin() + static_cast<long>(name + 1 + length));
                }
            }
            at = loopEnd;
        }
    }
    return services;
}

// The guide on the schedule of a real capture, TestingDVBTDriverManagerData_7070
// (a Czech multiplex), written once through the receiver's entry for EIT
// sections with the clock on 2 April 2022, 06:00 UTC at +120 minutes, and
// a play list of the capture's scheduled services.
void StartCaptureGuide() {
    // By service id: the owner of its schedule and its name.
    static std::map<uint16_t, std::pair<GuideOwner, std::string>> services;
    static bool written = false;
    StartGuide();
    tavello::test::SetReceiverTime(kCaptureUtc);
    dt_set_local_time_offset(static_cast<int16_t>(kCaptureOffsetMinutes), 1);
    if (!written) {
        written = true;
        const Bytes capture =
            tavello::streamkit::ReadFileBytes(std::string(TAVELLO_TESTDATA) + kCapture);
        const std::map<uint16_t, std::string> named = CaptureServices(capture);
        // The capture repeats its sections; each is handed over once.
        std::set<Bytes> seen;
        for (const Bytes &section : tavello::streamkit::SectionsOfPid(
                 tavello::streamkit::SplitPackets(capture.data(), capture.size()), kEitPid)) {
            if (section.size() > 14 && section[0] >= 0x50 && section[0] <= 0x5F &&
                seen.insert(section).second) {
                EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size()));
                const GuideOwner owner{static_cast<uint16_t>(section[3] << 8 | section[4]),
                                       static_cast<uint16_t>(section[8] << 8 | section[9]),
                                       static_cast<uint16_t>(section[10] << 8 | section[11])};
                const auto name = named.find(owner.serviceId);
                services[owner.serviceId] = {owner,
                                             name != named.end() ? name->second : std::string()};
            }
        }
    }
    ClearShotLists();
    uint16_t lcn = 1;
    for (const auto &[serviceId, service] : services) {
        PlayList().Add(service.first, service.second, lcn++);
    }
}

// The play list of the demo band's first `count` services.
void FillDemoPlayList(size_t count) {
    const LocalClock clock = LocalClockAt(kShotUtc);
    const int64_t now = EPG_GetCurrentTime();
    const std::vector<DemoGuideService> services = DemoGuideServices(kShotUtc);
    for (size_t i = 0; i < services.size() && i < count; ++i) {
        PlayList().Add(services[i], now, clock.offsetMinutes * 60);
    }
}

// Lays the shown host out, as the window system does before a user can
// click anything.
void Settle(QWidget *host) {
    host->show();
    QCoreApplication::processEvents();
}

// The guide page over the video area, as the main window places it: shown
// first, then loaded.
TvGuideView *PlaceGuide(QWidget *host) {
    auto *view = new TvGuideView(host);
    view->setParent(host, Qt::Widget);
    view->setGeometry(host->rect());
    view->show();
    Settle(host);
    return view;
}

// The guide page loaded and switched to PROGRAMS.
TvGuideView *ShowPrograms(QWidget *host) {
    TvGuideView *view = PlaceGuide(host);
    view->TvGuideUpdate();
    view->ProgramPushButtonClickedSlot();
    Settle(host);
    return view;
}

TvGuideView *ProgramsGuide(QWidget *host) {
    StartDemoGuide();
    FillDemoPlayList(6);
    return ShowPrograms(host);
}

void OpenDay(TvGuideView *view, int day) {
    if (TvGuideScheduleDayPageView *page = view->TvGuideToolBox->PageAt(day)) {
        page->PageBarClickedSlot();
        Settle(view->parentWidget());
    }
}

// A standing tile as the NOW list shows it.
TvGuideIconListItem *PlaceTile(QWidget *host, const QString &logo, const QString &title) {
    StartDemoGuide();
    auto *tile = new TvGuideIconListItem(host);
    tile->move(20, 20);
    tile->SetLogo(logo);
    tile->SetTitle(title);
    tile->SetTime(QStringLiteral("20:15 - 21:45"));
    tile->SetProgress(40);
    return tile;
}

// The events of the day-page state, released with the next state and at
// the end of the run.
struct DayPageEvents {
    ~DayPageEvents() { Clear(); }
    void Clear() {
        for (auto &day : days) {
            cache.ClearEvents(day.get());
        }
        days.clear();
    }
    EpgEventList &NewDay() {
        days.push_back(std::make_unique<EpgEventList>());
        return *days.back();
    }
    EpgProgramsListDataBase cache;
    std::vector<std::unique_ptr<EpgEventList>> days;
};

// A day page of five channels with eight events each around now, one
// channel without events, opened at 524 px.
void PlaceDayPage(QWidget *host) {
    StartDemoGuide();
    const int64_t now = EPG_GetCurrentTime();
    const int64_t first = now - now % 3600 - 3 * 3600 - 120;
    static DayPageEvents days;
    days.Clear();
    auto *page = new TvGuideScheduleDayPageView(host);
    page->setGeometry(0, 0, host->width(), 524);
    page->setMinimumHeight(524);
    page->setMaximumHeight(524);
    page->SetBarText(QStringLiteral("TODAY 5.3.2024"));
    page->AddBlankRows(6);
    page->show();
    const char *names[] = {"Nachrichten", "Wetter", "Spielfilm", "Quiz am Abend",
                           "Sport",       "Doku",   "Serie",     "Nachtcafe"};
    for (int row = 0; row < 5; ++row) {
        EpgEventList &events = days.NewDay();
        for (int k = 0; k < 8; ++k) {
            const std::string title = names[(k + row) % 8];
            days.cache.AppendEvent(&events, NewEpgEventEntry(title.data(), title.size(),
                                                             first + k * 3600 + row * 600, 3600));
        }
        page->FillRow(row == 4 ? 5 : row, events);
    }
    Settle(host);
    page->Open();
    page->ScrollAllRowsToNow();
    page->UpdateTimeSlots();
    QListWidgetItem *hovered = page->listWidget->item(1);
    const QRect rect = page->listWidget->visualItemRect(hovered);
    page->IconListItemHoverSlot(1, page->listWidget->viewport()->mapToGlobal(rect.topLeft()));
}

TvGuideToolBoxView *PlaceToolBox(QWidget *host) {
    StartDemoGuide();
    FillDemoPlayList(6);
    TvGuideView *view = PlaceGuide(host);
    view->TvGuideUpdate();
    view->ProgramPushButtonClickedSlot();
    // The accordion alone, at the guide's place.
    TvGuideToolBoxView *box = view->TvGuideToolBox;
    box->setParent(host);
    box->setGeometry(host->rect());
    box->show();
    view->hide();
    return box;
}

} // namespace

void RegisterGuideStates() {
    const QSize guideSize(1600, 900);
    RegisterViewState({QStringLiteral("TvGuideIconListItem"), QStringLiteral("logo"),
                       QSize(300, 212), [](QWidget *host) {
                           PlaceTile(host, SkinFile(QStringLiteral("ChannelLogo/ZDF_HD.png")),
                                     QStringLiteral("Der Bergdoktor"));
                       }});
    RegisterViewState({QStringLiteral("TvGuideIconListItem"), QStringLiteral("name-markup"),
                       QSize(300, 212), [](QWidget *host) {
                           PlaceTile(host, QStringLiteral("<b>Krimi</b>"),
                                     QStringLiteral("<i>Tatort</i>"));
                       }});
    RegisterViewState({QStringLiteral("TvGuideScheduleDayPageView"), QStringLiteral("open-524"),
                       QSize(1600, 524), PlaceDayPage});
    RegisterViewState({QStringLiteral("TvGuideToolBoxView"), QStringLiteral("all-closed"),
                       QSize(1600, 600), [](QWidget *host) { PlaceToolBox(host); }});
    RegisterViewState({QStringLiteral("TvGuideToolBoxView"), QStringLiteral("first-open"),
                       QSize(1600, 600), [](QWidget *host) {
                           TvGuideToolBoxView *box = PlaceToolBox(host);
                           Settle(host);
                           box->PageAt(0)->PageBarClickedSlot();
                       }});
    RegisterViewState(
        {QStringLiteral("TvGuideView"), QStringLiteral("now-demo"), guideSize, [](QWidget *host) {
             StartDemoGuide();
             FillDemoPlayList(6);
             PlaceGuide(host)->TvGuideUpdate();
         }});
    RegisterViewState({QStringLiteral("TvGuideView"), QStringLiteral("programs-closed"), guideSize,
                       [](QWidget *host) { ProgramsGuide(host); }});
    RegisterViewState({QStringLiteral("TvGuideView"), QStringLiteral("programs-today"), guideSize,
                       [](QWidget *host) { OpenDay(ProgramsGuide(host), 0); }});
    RegisterViewState({QStringLiteral("TvGuideView"), QStringLiteral("programs-middle"),
                       QSize(1000, 900), [](QWidget *host) {
                           TvGuideView *view = ProgramsGuide(host);
                           OpenDay(view, 3);
                           view->RightPushButtonClickedSlot();
                       }});
    RegisterViewState({QStringLiteral("TvGuideView"), QStringLiteral("programs-german"), guideSize,
                       [](QWidget *host) {
                           KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
                           OpenDay(ProgramsGuide(host), 0);
                       }});
    // Only where the real captures are beside the project.
    if (std::filesystem::exists(std::string(TAVELLO_TESTDATA) + kCapture)) {
        RegisterViewState({QStringLiteral("TvGuideView"), QStringLiteral("programs-7070"),
                           guideSize, [](QWidget *host) {
                               StartCaptureGuide();
                               OpenDay(ShowPrograms(host), 0);
                           }});
    }
}
