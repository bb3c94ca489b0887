// Whether the main window's GUI thread stalls while the band is scanned or
// the play lists are rebuilt, on the demo band. A heartbeat (a 5 ms timer
// on the GUI thread) records the gaps between its ticks: (1) from the click
// on the start screen's "Channel search" of a fresh account until the
// result page; (2) while CreateChannelList rebuilds the lists (as an update
// of the service information makes it) every 100 ms, with the guide
// refresh thread that each rebuild wakes running beside it. Each is set
// against an equally long stretch of plain playback of the saved list,
// right after it in the same process: the longest gap and the 99th
// percentile of the gaps as a ratio to the longest gap of the playback.
// A scan needs a fresh account, so each round is a fresh process of this
// program; the table gives the rounds' min / median / max, and the round
// with the largest ratio is printed in detail. The frames presented
// meanwhile are given for information, and so is what the two list saves
// that every rebuild makes (the custom and the deleted list's files, each
// made durable) take alone, on the saving thread and until their writer
// has written them: as a rebuild makes them, where the files already hold
// the bytes saved, and taking turns with saves after the stored files were
// altered, so that they write them. For the longest gap of each stretch,
// the events the GUI thread was handed from the tick before it to the tick
// that ended it are printed with the wall and CPU time to the next one, so
// that a stall can be traced to what caused it.
#include "bench_child.h"
#include "bench_player.h"
#include "bench_rounds.h"

#include "kv_player.h"
#include "kv_player_manager.h"
#include "play_list_mutex.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace tavello::bench;

constexpr int kBeatMs = 5;
constexpr int kRebuildEveryMs = 100;
constexpr int kRebuildStretchMs = 10000;
constexpr int kSmokeStretchMs = 1000;
constexpr int kSettleMs = 1000;
constexpr double kFrameMs = 40.0; // the demo band's 25 Hz picture

// One event the GUI thread was handed: when, to what, of which type.
struct TrailEvent {
    PlayerClock::time_point at;
    double cpuMs = 0; // the GUI thread's CPU time so far
    std::string receiver;
    int type = 0;
};

// The last events of the GUI thread, as an application-wide event filter
// sees them arrive.
class EventTrail : public QObject {
public:
    EventTrail() { QCoreApplication::instance()->installEventFilter(this); }

    // The events from the given time on, oldest first.
    std::vector<TrailEvent> Since(PlayerClock::time_point from) const {
        std::vector<TrailEvent> events;
        for (size_t i = 0; i < kKept && i < count_; ++i) {
            const Entry &entry = entries_[(count_ - 1 - i) % kKept];
            if (entry.at < from) {
                break;
            }
            events.push_back({entry.at, entry.cpuMs, Describe(entry), entry.type});
        }
        std::reverse(events.begin(), events.end());
        return events;
    }

protected:
    // The filter sees objects of classes from the platform plugin, whose
    // type information the vptr check cannot find.
    __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject *watched,
                                                          QEvent *event) override {
        if (QThread::currentThread() == thread()) {
            Entry &entry = entries_[count_++ % kKept];
            entry.at = PlayerClock::now();
            entry.cpuMs = ThreadCpuMs();
            entry.className = watched->metaObject()->className();
            entry.objectName = watched->objectName().toStdString();
            entry.type = static_cast<int>(event->type());
        }
        return false;
    }

private:
    struct Entry {
        PlayerClock::time_point at;
        double cpuMs = 0;
        const char *className = "";
        std::string objectName;
        int type = 0;
    };
    static std::string Describe(const Entry &entry) {
        std::string text = entry.className;
        if (!entry.objectName.empty()) {
            text += " \"" + entry.objectName + "\"";
        }
        return text;
    }

    static constexpr size_t kKept = 4096;
    std::array<Entry, kKept> entries_{};
    size_t count_ = 0;
};

// What the heartbeat saw over one stretch.
struct Stretch {
    std::string name;
    double ms = 0;
    std::vector<double> gaps;
    uint64_t frames = 0;                      // presented to the render view
    std::vector<TrailEvent> longestGapEvents; // handed out during the longest gap
    PlayerClock::time_point longestGapEnd;    // the tick that ended it
    double longestGapEndCpuMs = 0;            // the GUI thread's CPU time then

    double Longest() const {
        return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    }
    double P99() const { return Percentile(gaps, 0.99); }
    // How far into the stretch the longest gap began, in ms.
    double LongestAt() const {
        double at = 0;
        const auto longest = std::max_element(gaps.begin(), gaps.end());
        for (auto gap = gaps.begin(); gap != longest; ++gap) {
            at += *gap;
        }
        return at;
    }
};

class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kBeatMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
    }

    void Start(const std::string &name) {
        name_ = name;
        longestGap_ = {};
        longestGapEvents_.clear();
        ticks_.assign(1, PlayerClock::now());
        lastBeatCpuMs_ = ThreadCpuMs();
        frames_ = RenderFrames();
        timer_.start();
    }

    // The gaps up to now, the last one (to now) included.
    Stretch Stop() {
        timer_.stop();
        Beat();
        Stretch stretch{name_,
                        MsBetween(ticks_.front(), ticks_.back()),
                        {},
                        RenderFrames() - frames_,
                        longestGapEvents_,
                        longestGapEnd_,
                        longestGapEndCpuMs_};
        for (size_t i = 1; i < ticks_.size(); ++i) {
            stretch.gaps.push_back(MsBetween(ticks_[i - 1], ticks_[i]));
        }
        if (stretch.gaps.size() < 2) {
            FailBench(name_ + ": the heartbeat did not beat");
        }
        return stretch;
    }

private:
    void Beat() {
        const PlayerClock::time_point now = PlayerClock::now();
        const PlayerClock::duration gap = now - ticks_.back();
        const double cpuMs = ThreadCpuMs();
        if (gap > longestGap_) {
            longestGap_ = gap;
            // The tick that began the gap comes first, so the time before
            // the first event is accounted for too.
            longestGapEvents_.assign(1, {ticks_.back(), lastBeatCpuMs_, "(the beat before)", 0});
            const std::vector<TrailEvent> events = trail_.Since(ticks_.back());
            longestGapEvents_.insert(longestGapEvents_.end(), events.begin(), events.end());
            longestGapEnd_ = now;
            longestGapEndCpuMs_ = cpuMs;
        }
        ticks_.push_back(now);
        lastBeatCpuMs_ = cpuMs;
    }

    QTimer timer_;
    EventTrail trail_;
    std::string name_;
    PlayerClock::duration longestGap_{};
    std::vector<TrailEvent> longestGapEvents_;
    PlayerClock::time_point longestGapEnd_;
    double longestGapEndCpuMs_ = 0;
    double lastBeatCpuMs_ = 0;
    std::vector<PlayerClock::time_point> ticks_;
    uint64_t frames_ = 0;
};

Stretch Playback(Heartbeat &heart, double ms) {
    heart.Start("plain playback");
    RunEventsFor(static_cast<int>(ms + 0.5));
    return heart.Stop();
}

// CreateChannelList every 100 ms for the stretch; the time of each call.
std::vector<double> Rebuilds(int stretchMs) {
    std::vector<double> calls;
    QTimer rebuild;
    rebuild.setTimerType(Qt::PreciseTimer);
    QObject::connect(&rebuild, &QTimer::timeout, [&calls] {
        const PlayerClock::time_point begin = PlayerClock::now();
        BenchWindow().CreateChannelList(3);
        calls.push_back(MsBetween(begin, PlayerClock::now()));
    });
    rebuild.start(kRebuildEveryMs);
    RunEventsFor(stretchMs);
    rebuild.stop();
    if (calls.empty()) {
        FailBench("CreateChannelList did not run");
    }
    return calls;
}

// One byte more in each stored list file of the current channel list, so
// that the next save of the lists has to write them.
void AlterStoredLists() {
    QString folder =
        QDir::fromNativeSeparators(KvPlayerManager::GetInstance()->GetCurrentChannelList());
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    for (const char *name : {"CustomPlayList.json", "CustomPlayList.data", "DeletePlayList.json"}) {
        QFile file(folder + QLatin1String(name));
        if (!file.open(QIODevice::Append) || file.write(" ", 1) != 1) {
            FailBench("cannot alter " + file.fileName().toStdString());
        }
    }
}

struct ListSaveTime {
    double saving = 0;  // what the saving thread spends, the lock held
    double written = 0; // until the files are written
};

// One pair of list saves, the custom and the deleted list's, as a rebuild
// makes them.
ListSaveTime ListSave() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    PlayListLock lock;
    const PlayerClock::time_point begin = PlayerClock::now();
    manager->SaveCustomPlayList();
    manager->SaveDeletePlayList();
    const PlayerClock::time_point saved = PlayerClock::now();
    manager->WaitForPlayListFiles();
    return {MsBetween(begin, saved), MsBetween(begin, PlayerClock::now())};
}

struct ListSaveTimes {
    std::vector<ListSaveTime> unchanged; // the files already hold the bytes saved
    std::vector<ListSaveTime> altered;   // the stored files altered before

    static std::vector<double> Of(const std::vector<ListSaveTime> &times,
                                  double ListSaveTime::*part) {
        std::vector<double> parts;
        for (const ListSaveTime &time : times) {
            parts.push_back(time.*part);
        }
        return parts;
    }
};

// Pairs of list saves one every 100 ms with the events running between,
// taking turns: one as a rebuild makes it, one after the stored files were
// altered.
ListSaveTimes ListSaves(int count) {
    ListSaveTimes times;
    for (int i = 0; i < count; ++i) {
        times.unchanged.push_back(ListSave());
        RunEventsFor(kRebuildEveryMs);
        AlterStoredLists();
        times.altered.push_back(ListSave());
        RunEventsFor(kRebuildEveryMs);
    }
    return times;
}

void PrintStretch(const Stretch &stretch) {
    std::printf("  %-16s %7.0f ms, %5zu beats, longest gap %6.1f ms (%.2f frames) at %5.0f ms, "
                "p99 %5.1f ms, %4llu frames presented (%.1f per s)\n",
                stretch.name.c_str(), stretch.ms, stretch.gaps.size(), stretch.Longest(),
                stretch.Longest() / kFrameMs, stretch.LongestAt(), stretch.P99(),
                static_cast<unsigned long long>(stretch.frames),
                stretch.frames * 1000.0 / stretch.ms);
}

// The events of the stretch's longest gap, each with the time until the
// next one (or the gap's end): the one followed by the most is the stall.
void PrintLongestGapEvents(const Stretch &stretch) {
    std::printf("  %s, events in the longest gap (type, receiver, ms to the next, of them "
                "on the CPU):\n",
                stretch.name.c_str());
    const std::vector<TrailEvent> &events = stretch.longestGapEvents;
    for (size_t i = 0; i < events.size(); ++i) {
        const bool last = i + 1 == events.size();
        const PlayerClock::time_point next = last ? stretch.longestGapEnd : events[i + 1].at;
        const double nextCpuMs = last ? stretch.longestGapEndCpuMs : events[i + 1].cpuMs;
        std::printf("    %4d %-48s %6.2f %6.2f\n", events[i].type, events[i].receiver.c_str(),
                    MsBetween(events[i].at, next), nextCpuMs - events[i].cpuMs);
    }
}

// What a round measured: the longest gap of each stretch and the 99th
// percentile of the two under load.
struct RoundFigures {
    double scanPlaybackLongest = 0, scanLongest = 0, scanP99 = 0;
    double rebuildPlaybackLongest = 0, rebuildLongest = 0, rebuildP99 = 0;

    double LargestRatio() const {
        return std::max(scanLongest / scanPlaybackLongest, rebuildLongest / rebuildPlaybackLongest);
    }
};

const char kRound[] = "--round";
const char kFiguresLine[] = "round figures:";

// One round, in a fresh process and account: the scan, the rebuilds and
// their stretches of playback. Its report is the stretches in detail, then
// the line of its figures.
int Round(int &argc, char **argv) {
    const std::string account = MakePlayerAccount();
    StartBenchPlayer(argc, argv);
    Heartbeat heart;

    StartFirstScan([&heart] { heart.Start("scan"); });
    WaitForScanResult();
    const Stretch scan = heart.Stop();

    SaveFoundListAndPlay(QStringLiteral("Demo band"));
    // The picture settles before the stretches of playback. A smoke run
    // settles a quarter as long and holds every stretch after the scan to
    // its short rebuild stretch.
    const int settleMs = SmokeRun() ? kSettleMs / 4 : kSettleMs;
    const int rebuildMs = SmokeRun() ? kSmokeStretchMs : kRebuildStretchMs;
    RunEventsFor(settleMs);
    const Stretch scanPlayback = Playback(heart, SmokeRun() ? kSmokeStretchMs : scan.ms);

    heart.Start("rebuild");
    const std::vector<double> calls = Rebuilds(rebuildMs);
    const Stretch rebuild = heart.Stop();
    const int pairs = SmokeRun() ? 2 : 20;
    const ListSaveTimes saves = ListSaves(pairs);
    RunEventsFor(settleMs);
    const Stretch rebuildPlayback = Playback(heart, rebuild.ms);

    RestoreOutput();
    SendOutputToParent();
    std::printf("stretches (scan: from the start screen's \"Channel search\" to its result "
                "page; rebuild: CreateChannelList every %d ms; each followed by plain playback):\n",
                kRebuildEveryMs);
    for (const Stretch *stretch : {&scan, &scanPlayback, &rebuild, &rebuildPlayback}) {
        PrintStretch(*stretch);
    }
    for (const Stretch *stretch : {&scan, &scanPlayback, &rebuild, &rebuildPlayback}) {
        PrintLongestGapEvents(*stretch);
    }
    const Spread call = SpreadOf(calls);
    std::printf("CreateChannelList: %zu calls, %.2f / %.2f / %.2f ms (min / median / max)\n",
                calls.size(), call.min, call.median, call.max);
    RoundsTable saveTable("the two list saves alone, one pair of each in turn", "ms",
                          "stored files altered", "as a rebuild saves");
    saveTable.Add("until written", ListSaveTimes::Of(saves.altered, &ListSaveTime::written),
                  ListSaveTimes::Of(saves.unchanged, &ListSaveTime::written));
    saveTable.Add("on the saving thread", ListSaveTimes::Of(saves.altered, &ListSaveTime::saving),
                  ListSaveTimes::Of(saves.unchanged, &ListSaveTime::saving));
    saveTable.Print();
    std::printf("%s %.17g %.17g %.17g %.17g %.17g %.17g\n", kFiguresLine, scanPlayback.Longest(),
                scan.Longest(), scan.P99(), rebuildPlayback.Longest(), rebuild.Longest(),
                rebuild.P99());
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(account, ignored);
    // The receiver's tasks run until the process ends.
    std::_Exit(0);
}

// A round's report split into its detail and its figures.
RoundFigures ReadRound(const std::string &report, std::string *detail) {
    const size_t at = report.rfind(kFiguresLine);
    RoundFigures figures;
    if (at == std::string::npos ||
        std::sscanf(report.c_str() + at + sizeof(kFiguresLine) - 1, "%lf %lf %lf %lf %lf %lf",
                    &figures.scanPlaybackLongest, &figures.scanLongest, &figures.scanP99,
                    &figures.rebuildPlaybackLongest, &figures.rebuildLongest,
                    &figures.rebuildP99) != 6) {
        FailBench("a round reported no figures:\n" + report);
    }
    *detail = report.substr(0, at);
    return figures;
}

int Parent(char *self) {
    const int rounds = Rounds(5);
    const std::string errorsPath = (std::filesystem::temp_directory_path() /
                                    ("ui_scan_stall-" + std::to_string(getpid()) + ".stderr"))
                                       .string();
    std::vector<RoundFigures> figures;
    std::vector<std::string> details;
    for (int round = 0; round < rounds; ++round) {
        std::string detail;
        figures.push_back(ReadRound(RunChildOfThisProgram(self, kRound, errorsPath), &detail));
        details.push_back(detail);
    }
    std::error_code ignored;
    std::filesystem::remove(errorsPath, ignored);

    auto column = [&figures](double RoundFigures::*figure) {
        std::vector<double> values;
        for (const RoundFigures &round : figures) {
            values.push_back(round.*figure);
        }
        return values;
    };
    RoundsTable table("GUI-thread heartbeat (5 ms) during the scan and the list rebuild, demo "
                      "band; one round a fresh process",
                      "ms", "playback's longest gap", "gap under load");
    table.Add("scan: longest gap", column(&RoundFigures::scanPlaybackLongest),
              column(&RoundFigures::scanLongest), "<= 2");
    table.Add("scan: p99 gap", column(&RoundFigures::scanPlaybackLongest),
              column(&RoundFigures::scanP99), "<= 2");
    table.Add("rebuild: longest gap", column(&RoundFigures::rebuildPlaybackLongest),
              column(&RoundFigures::rebuildLongest), "<= 2");
    table.Add("rebuild: p99 gap", column(&RoundFigures::rebuildPlaybackLongest),
              column(&RoundFigures::rebuildP99), "<= 2");
    table.Print();
    std::printf("ratios to the playback's longest gap, round by round (goal <= 2 on the "
                "median):\n");
    for (size_t i = 0; i < figures.size(); ++i) {
        const RoundFigures &round = figures[i];
        std::printf("  round %zu: scan longest %.2f, p99 %.2f; rebuild longest %.2f, p99 %.2f\n",
                    i + 1, round.scanLongest / round.scanPlaybackLongest,
                    round.scanP99 / round.scanPlaybackLongest,
                    round.rebuildLongest / round.rebuildPlaybackLongest,
                    round.rebuildP99 / round.rebuildPlaybackLongest);
    }
    const auto worst =
        std::max_element(figures.begin(), figures.end(), [](const auto &a, const auto &b) {
            return a.LargestRatio() < b.LargestRatio();
        });
    const size_t worstRound = static_cast<size_t>(worst - figures.begin());
    std::printf("round %zu, the one with the largest ratio, in detail:\n%s", worstRound + 1,
                details[worstRound].c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::string(argv[1]) == kRound) {
        return Round(argc, argv);
    }
    return Parent(argv[0]);
}
