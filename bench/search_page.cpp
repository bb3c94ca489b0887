// The programme search page on the demo band's guide week (the tests'
// fixture), release build, offscreen. For "Nachrichten" (event names),
// "news" (genres, with a name query per programme) and "21:45" (start
// times), from the Search click to the painted result panes:
//   click-to-paint <= 1.3 x the same queries made directly (the worker's
//   search called on a thread of its own, without the page);
//   the longest gap of a 5 ms GUI-thread heartbeat during the search
//   <= 2 x its longest gap over an idle stretch as long;
// printed beside them for information: click-to-paint in frames of the
// demo band's 25 Hz picture (40 ms) and against one bare contains-match
// EPG_QueryEvents over the schedule's short events, and the heartbeat gap in
// frames. Then the "21:45" search on the guide benchmarks' 100-service week
// (1 + 2 x 100 queries and the completion; 20 services in a smoke run).
// The page's worker and the direct searches run on one CPU, the GUI thread
// on another: on a virtual machine two CPUs can differ twofold in speed.
#include "bench_rounds.h"
#include "cpu_pinning.h"
#include "global_application.h"
#include "guide_bench_folder.h"
#include "guide_week_writer.h"

#include "demo_guide_week.h"

#include "guide/search_thread.h"
#include "guide/search_view.h"

#include "kv_player_manager.h"
#include "player_locations.h"
#include "view_list_items.h"

#include "runtime/sm.h"
#include "si/epg_ingest.h"
#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using tavello::bench::Rounds;
using tavello::bench::RoundsTable;
using tavello::bench::SpreadOf;

constexpr double kFrameMs = 40.0;
constexpr int kHeartbeatMs = 5;
constexpr uint16_t kFirstWideService = 2001;

// A 5 ms timer on the GUI thread; the longest time between two of its
// ticks (or the start and the first tick, or the last tick and the stop).
class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kHeartbeatMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        longestNs_ = 0;
        clock_.start();
        lastNs_ = 0;
        timer_.start();
    }
    double StopMs() {
        Tick();
        timer_.stop();
        return static_cast<double>(longestNs_) / 1e6;
    }

private:
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        longestNs_ = std::max(longestNs_, now - lastNs_);
        lastNs_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

struct PageRun {
    double clickToPaintMs;
    double longestGapMs;
};

// From the click to the painted panes, with the heartbeat running.
PageRun SearchOnPage(SearchView &view, const QString &text) {
    view.SearchlineEdit->setText(text);
    Heartbeat beat;
    beat.Start();
    QElapsedTimer clock;
    clock.start();
    view.SearchBtnClickedSlot();
    // The event loop deletes the cleared tiles when the click has been
    // handled; without one running here they would pile up round by round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (view.SearchState() == SearchView::kSearchingState) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return {ms, beat.StopMs()};
}

// The heartbeat's longest gap over an idle stretch.
double IdleGapMs(double stretchMs) {
    Heartbeat beat;
    beat.Start();
    QElapsedTimer clock;
    clock.start();
    while (static_cast<double>(clock.nsecsElapsed()) / 1e6 < stretchMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return beat.StopMs();
}

// Where the threads run. The worker's queries and the same queries made
// directly share one CPU, so a round's pair of figures is not two CPUs'
// speeds apart; the GUI thread has another where there is one.
struct Cpus {
    int gui;
    int queries;
};

Cpus ChooseCpus() {
    const std::vector<int> allowed = tavello::bench::AllowedCpus();
    if (allowed.empty()) {
        tavello::bench::FailBench("no CPU to run on");
    }
    return {allowed.front(), allowed.size() > 1 ? allowed[1] : allowed.front()};
}

// Keeps the thread the object lives in on the CPU.
void PinThreadOf(QObject *object, int cpu) {
    bool pinned = false;
    QMetaObject::invokeMethod(
        object, [cpu, &pinned] { pinned = tavello::bench::PinThisThread(cpu); },
        Qt::BlockingQueuedConnection);
    if (!pinned) {
        tavello::bench::FailBench("a thread could not be kept on its CPU");
    }
}

// The worker's search called directly, on one long-lived thread of its own
// as the page's worker runs it: on the GUI thread the same search took
// longer (there it needed 1.06 to 1.25 times its time on a thread), and on a
// fresh thread for every round longer again on the wide week.
class DirectSearches {
public:
    explicit DirectSearches(int cpu) {
        context_.moveToThread(&thread_);
        thread_.start();
        PinThreadOf(&context_, cpu);
    }
    ~DirectSearches() {
        thread_.quit();
        thread_.wait();
    }
    DirectSearches(const DirectSearches &) = delete;
    DirectSearches &operator=(const DirectSearches &) = delete;

    double Ms(const QString &text) {
        double ms = 0;
        QMetaObject::invokeMethod(
            &context_,
            [&text, &ms] {
                SearchThread worker;
                QList<pSearchListItemInfo_t> results;
                QElapsedTimer clock;
                clock.start();
                worker.Search(text, &results);
                ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                for (const pSearchListItemInfo_t result : results) {
                    SearchThread::FreeResult(result);
                }
            },
            Qt::BlockingQueuedConnection);
        return ms;
    }

private:
    QThread thread_;
    QObject context_;
};

// One contains-match over the schedule's short events.
double BareQueryMs(const QString &text) {
    const QByteArray value = text.toUtf8();
    DB_FieldPair pair{"event_name", value.constData(), 0};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 1, &pair};
    const EPG_EventQuery query{EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT, EPG_MATCH_LIKE,
                               &condition};
    EPG_OutputEvent output{};
    QElapsedTimer clock;
    clock.start();
    EPG_QueryEvents(&query, &output);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    EPG_FreeOutputEvent(&output);
    return ms;
}

double Median(const std::vector<double> &values) {
    return SpreadOf(values).median;
}

void MeasureSearches(const char *title, const Cpus &cpus, const std::vector<QString> &texts) {
    // One round's pair of figures can be far apart on a shared machine:
    // eleven rounds steady the median more than five.
    const int rounds = Rounds(11);
    const std::string heading = std::string(title) + " (GUI thread on CPU " +
                                std::to_string(cpus.gui) + ", queries on CPU " +
                                std::to_string(cpus.queries) + ")";
    RoundsTable table(heading.c_str(), "ms", "without the page", "search page");
    std::vector<std::string> notes;
    for (const QString &text : texts) {
        auto view = std::make_unique<SearchView>();
        view->resize(864, 900);
        view->show();
        QCoreApplication::processEvents();
        PinThreadOf(view->Worker(), cpus.queries);
        DirectSearches directly(cpus.queries);
        std::vector<double> page, direct, bare, gap, idle;
        for (int round = 0; round < rounds; ++round) {
            const PageRun run = SearchOnPage(*view, text);
            page.push_back(run.clickToPaintMs);
            gap.push_back(run.longestGapMs);
            idle.push_back(IdleGapMs(run.clickToPaintMs));
            direct.push_back(directly.Ms(text));
            bare.push_back(BareQueryMs(text));
        }
        const std::string name = text.toStdString();
        table.Add(name + ": click to paint", direct, page, "<= 1.3");
        table.Add(name + ": longest heartbeat gap (idle, searching)", idle, gap, "<= 2");
        table.Add(name + ": click to paint against one bare query", bare, page);
        char line[200];
        std::snprintf(line, sizeof(line),
                      "%s: click to paint %.2f frames, longest heartbeat gap %.2f frames",
                      name.c_str(), Median(page) / kFrameMs, Median(gap) / kFrameMs);
        notes.emplace_back(line);
    }
    table.Print();
    for (const std::string &note : notes) {
        std::printf("%s\n", note.c_str());
    }
    std::printf("one frame at 25 Hz: %.0f ms\n", kFrameMs);
}

// The guide benchmarks' wide week in a fresh database file.
void WriteWideWeek() {
    tavello::bench::freshGuideFile();
    int64_t midnight = 0;
    EPG_GetGuideWindow(&midnight, nullptr);
    const tavello::bench::GuideWeek week;
    for (int s = 0; s < tavello::bench::wideGuideServices(); ++s) {
        tavello::bench::writeGuideWeek(static_cast<uint16_t>(kFirstWideService + s), midnight,
                                       week);
    }
}

// Every figure, once the settings singleton stands.
void MeasureAll() {
    RegisterViewListItems();
    tavello::bench::guideBenchFolder();
    tavello::bench::freshGuideFile();
    SM_Init();
    EPG_Init();
    if (!tavello::test::WriteDemoGuideWeek()) {
        tavello::bench::FailBench("the guide did not take the demo week");
    }
    const Cpus cpus = ChooseCpus();
    if (!tavello::bench::PinThisThread(cpus.gui)) {
        tavello::bench::FailBench("the GUI thread could not be kept on its CPU");
    }
    MeasureSearches(
        "search page on the demo band's week", cpus,
        {QStringLiteral("Nachrichten"), QStringLiteral("news"), QStringLiteral("21:45")});
    WriteWideWeek();
    const std::string wide = "search page on " +
                             std::to_string(tavello::bench::wideGuideServices()) +
                             " services x 7 days x 48 events";
    MeasureSearches(wide.c_str(), cpus, {QStringLiteral("21:45")});
}

} // namespace

// The application and the settings singleton as widget_bench_main.h makes
// them, without Google Benchmark's runner: the figures are rounds.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    GlobalApplication application(argc, argv);
    QTemporaryDir runFolder;
    KvPlayerManager::GetInstance()->Init(
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR)));
    MeasureAll();
    KvPlayerManager::ReleaseInstance();
    return 0;
}
