// The TV guide page on a guide of 100 services x 7 days x 48 events written
// through the guide's writer, with a 100-entry play list (release build,
// offscreen; 20 services and entries in a smoke run). Each case is held to
// the same work without the guide page, measured in the same run; frames of
// the demo band's 25 Hz picture (40 ms) are printed for information.
//   show:   ReloadNowPage and the first paint of 100 NOW tiles
//           <= 2 x 100 text items added to a plain QListWidget and painted;
//           the first show of a view makes the tiles, later shows fill them
//           again, so first shows are printed on their own. A process's
//           first tiles also pay the one-time set-up of fonts, glyphs and
//           style caches, and a process's first plain list pays its own:
//           first_show_* is the process's first show against the plain
//           list's first fill in a fresh process that has shown the guide
//           page's frame the same way; warm_show_* is a new view's first
//           show once a view has shown its tiles, against a new plain list
//           once one was filled;
//   build:  TvGuideUpdate to the first paint of PROGRAMS with today open
//           <= 1.5 x the bare EPG_QueryEvents calls and a plain fill of the
//           same cells;
//   tick:   RefreshVisiblePage and RefreshNextChannel with PROGRAMS shown
//           and nothing changed <= 1.5 x their bare counts;
//   change: ReloadDays of one service and one date on the open page
//           <= 1.5 x its bare event query.
#include "bench_rounds.h"
#include "global_application.h"
#include "guide_bench_folder.h"
#include "guide_week_writer.h"
#include "measured_cases.h"

#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_tool_box_view.h"
#include "guide/tv_guide_view.h"

#include "epg_programs_list_data_base.h"
#include "guide_event_query.h"
#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "player_locations.h"
#include "view_list_items.h"

#include "ciresource/dt_clock.h"
#include "epg_tasks.h"
#include "runtime/sm.h"
#include "si/epg_time.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kServices = tavello::bench::wideGuideServices();
constexpr uint16_t kFirstService = 2001;
constexpr double kFrameMs = 40.0;
// Makes the program show the guide page's frame, fill a plain list once,
// print the ms and end.
constexpr char kColdPlainListArg[] = "--cold-plain-list";
const tavello::bench::GuideWeek kWeek{7, 48, 1800, 8465, 8395};

int64_t g_midnight = 0;

// The time of work and the events it leaves (layout, painting), in ms: the
// events are handled until a pass finds none ready, as handling them can
// leave more (a list's delayed layout, the paint it asks for).
template <typename Work> double SettledMs(Work work) {
    constexpr int kMostPasses = 100;
    QElapsedTimer timer;
    timer.start();
    work();
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < kMostPasses && events->processEvents(QEventLoop::AllEvents); ++pass) {
    }
    // What a running event loop deletes once the work has been handled
    // (the tiles of a cleared list); without one they would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return timer.nsecsElapsed() / 1e6;
}

void Report(benchmark::State &state, double guideMs, double bareMs, double goalRatio) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["guide_ms"] = guideMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["frames"] = guideMs / n / kFrameMs;
    state.counters["ratio"] = bareMs > 0 ? guideMs / bareMs : 0;
    state.counters["goal_ratio"] = goalRatio;
}

ServiceKey KeyOf(int service) {
    return ServiceKey{kWeek.onId, kWeek.tsId, static_cast<uint16_t>(kFirstService + service),
                      3,          0,          0};
}

// The guide written once, 12:00 on its first day, and a play list of its
// services.
void BuildGuide() {
    tavello::bench::freshGuideFile();
    SM_Init();
    EPG_SetInitialised(1);
    const DT_SystemTime_t now{2024, 3, 0, 5, 12, 0, 0};
    dt_set_utc_time(&now);
    dt_set_local_time_offset(0, 1);
    EPG_GetGuideWindow(&g_midnight, nullptr);
    PlayListDataBase *list = GetCurrentPlayListDataBase();
    for (int s = 0; s < kServices; ++s) {
        tavello::bench::writeGuideWeek(KeyOf(s).m_dwServiceId, g_midnight, kWeek);
        PlaylistItemInfo *entry = NewPlaylistItem();
        entry->pServiceInfo->m_stService = KeyOf(s);
        ChannelsItem *item = entry->pChannelsItem;
        const std::string name = "Programm " + std::to_string(KeyOf(s).m_dwServiceId);
        ReplaceText(item->channelsName, CopyText(name.c_str()));
        ReplaceText(item->eventName, CopyText("Film 24 lorem ipsum lorem ipsu"));
        ReplaceText(item->startTimeChr, CopyText("12:00"));
        ReplaceText(item->endTimeChr, CopyText("12:30"));
        PlayListLock lock;
        list->AddNode(entry);
    }
    RegisterViewListItems();
}

std::unique_ptr<TvGuideView> ShownGuide() {
    auto view = std::make_unique<TvGuideView>();
    view->resize(1600, 900);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void OpenToday(TvGuideView &view) {
    view.ProgramPushButtonClickedSlot();
    view.TvGuideToolBox->PageAt(0)->PageBarClickedSlot();
}

// The guide's cell texts of every service and day, as a plain fill shows
// them: one list of text items per service and day.
double PlainFillMs() {
    return SettledMs([] {
        QWidget window;
        window.resize(1600, 900);
        auto *layout = new QHBoxLayout(&window);
        for (int s = 0; s < kServices; ++s) {
            tavello::bench::GuideWeek week = kWeek;
            GuideEventQuery query(KeyOf(s));
            std::vector<QListWidget *> days;
            for (int d = 0; d < week.days; ++d) {
                days.push_back(new QListWidget(&window));
                layout->addWidget(days.back());
            }
            query.ForEachEvent([&days](const GuideEventQuery::Event &row) {
                const int64_t day = (row.start - g_midnight) / 86400;
                if (day >= 0 && day < static_cast<int64_t>(days.size())) {
                    days[static_cast<size_t>(day)]->addItem(
                        QString::fromLatin1(row.name, row.nameLength));
                }
            });
        }
        window.show();
        QCoreApplication::processEvents();
    });
}

// 100 text items added to a shown plain QListWidget, to their paint.
double PlainListFillMs() {
    QListWidget plain;
    plain.resize(1600, 900);
    plain.show();
    QCoreApplication::processEvents();
    return SettledMs([&] {
        for (int s = 0; s < kServices; ++s) {
            plain.addItem(QStringLiteral("Programm %1 Film 24").arg(s));
        }
    });
}

// PlainListFillMs in a fresh process that has shown the guide page's frame:
// this program started again; a negative figure when that failed.
double ColdPlainListFillMs() {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kColdPlainListArg)});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return -1;
    }
    bool read = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&read);
    return read ? ms : -1;
}

void BM_Show(benchmark::State &state) {
    double guideMs = 0;
    double bareMs = 0;
    double tilesMs = 0;
    double firstShowMs = 0;
    {
        std::unique_ptr<TvGuideView> first = ShownGuide();
        firstShowMs = SettledMs([&] { first->ReloadNowPage(); });
    }
    const double firstBareMs = ColdPlainListFillMs();
    if (firstBareMs <= 0) {
        state.SkipWithError("the plain list's fresh process gave no figure");
        return;
    }
    PlainListFillMs();
    std::unique_ptr<TvGuideView> view = ShownGuide();
    const double warmShowMs = SettledMs([&] { view->ReloadNowPage(); });
    const double warmBareMs = PlainListFillMs();
    for (auto _ : state) {
        QElapsedTimer tiles;
        double tilesPass = 0;
        const double guidePass = SettledMs([&] {
            tiles.start();
            view->ReloadNowPage();
            tilesPass = tiles.nsecsElapsed() / 1e6;
        });
        tilesMs += tilesPass;
        const double barePass = PlainListFillMs();
        state.SetIterationTime(guidePass / 1000);
        guideMs += guidePass;
        bareMs += barePass;
    }
    Report(state, guideMs, bareMs, 2);
    // Of the show, the filling of the tiles without their layout and paint.
    state.counters["tiles_ms"] = tilesMs / static_cast<double>(state.iterations());
    state.counters["first_show_ms"] = firstShowMs;
    state.counters["first_bare_ms"] = firstBareMs;
    state.counters["first_show_ratio"] = firstShowMs / firstBareMs;
    state.counters["warm_show_ms"] = warmShowMs;
    state.counters["warm_bare_ms"] = warmBareMs;
    state.counters["warm_show_ratio"] = warmBareMs > 0 ? warmShowMs / warmBareMs : 0;
}

void BM_Build(benchmark::State &state) {
    double guideMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        std::unique_ptr<TvGuideView> view = ShownGuide();
        const double guidePass = SettledMs([&] {
            view->TvGuideUpdate();
            OpenToday(*view);
        });
        view.reset();
        const double barePass = PlainFillMs();
        state.SetIterationTime(guidePass / 1000);
        guideMs += guidePass;
        bareMs += barePass;
    }
    Report(state, guideMs, bareMs, 1.5);
}

void BM_Tick(benchmark::State &state) {
    std::unique_ptr<TvGuideView> view = ShownGuide();
    view->TvGuideUpdate();
    OpenToday(*view);
    QCoreApplication::processEvents();
    double guideMs = 0;
    double bareMs = 0;
    int next = 0;
    for (auto _ : state) {
        const int service = next;
        const double guidePass = SettledMs([&] {
            view->RefreshVisiblePage();
            next = view->RefreshNextChannel() % kServices;
        });
        const double barePass = SettledMs([&] {
            for (int s = 0; s < kServices; ++s) {
                view->CountEventsInWindow(kWeek.onId, kWeek.tsId, KeyOf(s).m_dwServiceId,
                                          g_midnight, g_midnight + 86400);
            }
            for (int d = 1; d < kWeek.days; ++d) {
                view->CountEventsInWindow(kWeek.onId, kWeek.tsId, KeyOf(service).m_dwServiceId,
                                          g_midnight + d * 86400, g_midnight + (d + 1) * 86400);
            }
        });
        state.SetIterationTime(guidePass / 1000);
        guideMs += guidePass;
        bareMs += barePass;
    }
    Report(state, guideMs, bareMs, 1.5);
}

void BM_Change(benchmark::State &state) {
    std::unique_ptr<TvGuideView> view = ShownGuide();
    view->TvGuideUpdate();
    OpenToday(*view);
    QCoreApplication::processEvents();
    int32_t y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    EPG_SecondsToDate(g_midnight, &y, &m, &d, &hh, &mm, &ss);
    EPG_EventChangeInfo_t change{};
    change.m_wOnId = kWeek.onId;
    change.m_wTsId = kWeek.tsId;
    change.m_wServiceId = KeyOf(kServices / 2).m_dwServiceId;
    change.m_dwDateCount = 1;
    change.m_astDates[0] = EPG_ChangedDate_t{static_cast<uint32_t>(y), static_cast<uint8_t>(m),
                                             static_cast<uint8_t>(d)};
    double guideMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        const double guidePass = SettledMs([&] { view->ReloadDays(change); });
        const double barePass = SettledMs([&] { GuideEventQuery query(KeyOf(kServices / 2)); });
        state.SetIterationTime(guidePass / 1000);
        guideMs += guidePass;
        bareMs += barePass;
    }
    Report(state, guideMs, bareMs, 1.5);
}

} // namespace

BENCHMARK(BM_Show)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK(BM_Build)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(3));
BENCHMARK(BM_Tick)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK(BM_Change)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(20));

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    GlobalApplication application(argc, argv);
    QTemporaryDir runFolder;
    const PlayerLocations locations =
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR));
    KvPlayerManager::GetInstance()->Init(locations);
    if (argc == 2 && std::strcmp(argv[1], kColdPlainListArg) == 0) {
        tavello::bench::guideBenchFolder();
        const std::unique_ptr<TvGuideView> frame = ShownGuide();
        std::printf("%f\n", PlainListFillMs());
        return 0;
    }
    tavello::bench::guideBenchFolder();
    BuildGuide();
    tavello::bench::RunMeasuredCases(argc, argv);
    return 0;
}
