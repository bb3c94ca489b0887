// The channel switch as the user of the main window makes it, against the
// receiver's own switch, in one run of the player on the demo band: (a) the
// release of Right or Left on the window until the first frame of the new
// service is presented to the render view's window; (b) the same switch
// (the same service before, the same service after) sent with
// ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE), as the window sends it,
// until the first frame to the same window.
//
// The keys walk the band's TV services up and down (Right from the first to
// the last, then Left back), so the switches stay on a multiplex, change
// the PLP of 594 MHz and cross multiplexes. Every step of the walk is
// measured once each way: the one kind switches, the receiver is zapped
// back to the service before (not measured), and the other kind makes the
// same switch again, so the window's current row and the playing service
// agree after each step. Which kind comes first alternates with the steps.
#include "bench_player.h"
#include "bench_rounds.h"
#include "graph_watch.h"

#include "kv_player.h"

#include "si/zapper.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tavello::bench;

// The band's TV services are the first five rows (by channel number); the
// radio service is the last.
constexpr int kTvRows = 5;
constexpr int kPairs = 24;
constexpr int kSwitchWaitMs = 15000;

// Starts the switch, then waits until the decoding of the service before
// has stopped and the first frame after it is presented; the time from
// the start to that frame in ms.
template <typename Start> double TimedSwitch(const char *what, Start start) {
    const GraphStopMark mark;
    const PlayerClock::time_point begin = PlayerClock::now();
    start();
    if (!RunEventsUntil([&mark] { return mark.StoppedSince(); }, kSwitchWaitMs)) {
        FailBench(std::string(what) + ": the decoding of the service before did not stop");
    }
    const PlayerClock::time_point stopped = PlayerClock::now();
    if (!RunEventsUntil([stopped] { return LastRenderFrame() > stopped; }, kSwitchWaitMs)) {
        FailBench(std::string(what) + ": no frame of the new service");
    }
    return MsBetween(begin, LastRenderFrame());
}

// (a): the key's release on the window, its press unmeasured before it.
double KeySwitch(Qt::Key key, int expectedRow) {
    KvPlayer &window = BenchWindow();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    const double ms = TimedSwitch("key", [&window, key] {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &release);
    });
    if (PlayListCurrentRow() != expectedRow) {
        FailBench("the key did not move the play list to row " + std::to_string(expectedRow));
    }
    return ms;
}

// (b): the receiver's own switch to the row's service.
double ZapperSwitch(int row) {
    const ServiceKey key = PlayListKey(row);
    return TimedSwitch("zapper",
                       [&key] { ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key)); });
}

struct Step {
    int from;
    int to;
};

// Right from the first TV row to the last, then Left back, again and again.
std::vector<Step> Walk(int steps) {
    std::vector<Step> walk;
    int row = 0;
    int direction = 1;
    while (static_cast<int>(walk.size()) < steps) {
        if (row + direction < 0 || row + direction >= kTvRows) {
            direction = -direction;
        }
        walk.push_back({row, row + direction});
        row += direction;
    }
    return walk;
}

void PrintFigures(const std::vector<double> &keys, const std::vector<double> &zaps) {
    RoundsTable table("channel switch on the demo band, to the first frame in the render view",
                      "ms", "(b) ZAPPER_SendMsg", "(a) key release");
    table.Add("switch to first frame", zaps, keys, "median ratio <= 1.10");
    table.Print();
    const double keyMedian = SpreadOf(keys).median;
    const double zapMedian = SpreadOf(zaps).median;
    std::printf("switches: %zu of each kind, interleaved, over %d TV services on 3 "
                "multiplexes\n",
                keys.size(), kTvRows);
    std::printf("(a) key release:   median %.1f ms, p90 %.1f ms\n", keyMedian,
                Percentile(keys, 0.9));
    std::printf("(b) ZAPPER_SendMsg: median %.1f ms, p90 %.1f ms\n", zapMedian,
                Percentile(zaps, 0.9));
    std::printf("median ratio (a)/(b) %.3f, p90 ratio %.3f (goal: median ratio <= 1.10)\n",
                keyMedian / zapMedian, Percentile(keys, 0.9) / Percentile(zaps, 0.9));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    const std::string account = MakePlayerAccount();
    StartBenchPlayer(argc, argv);
    ScanSaveAndPlay();
    if (PlayListCount() < kTvRows + 1 || PlayListCurrentRow() != 0) {
        FailBench("the play list does not hold the demo band's services from the first row");
    }
    // The first picture settles before the first step (a quarter as long in
    // a smoke run).
    RunEventsFor(SmokeRun() ? 250 : 1000);

    const int pairs = SmokeRun() ? 1 : kPairs;
    std::vector<double> keys, zaps;
    int index = 0;
    for (const Step &step : Walk(pairs)) {
        const Qt::Key key = step.to > step.from ? Qt::Key_Right : Qt::Key_Left;
        if (index++ % 2 == 0) {
            keys.push_back(KeySwitch(key, step.to));
            ZapperSwitch(step.from);
            zaps.push_back(ZapperSwitch(step.to));
        } else {
            zaps.push_back(ZapperSwitch(step.to));
            ZapperSwitch(step.from);
            keys.push_back(KeySwitch(key, step.to));
        }
    }
    RestoreOutput();
    PrintFigures(keys, zaps);
    std::error_code ignored;
    std::filesystem::remove_all(account, ignored);
    // The receiver's tasks run until the process ends.
    std::_Exit(0);
}
