// The start screen during the first channel search, at 1920 x 1080 on the
// searching page:
// - one progress record of 20 TV names (half of them channels of the logo
//   table, whose tiles the skin holds) fed as the main window feeds it:
//   count, progress and rows, until the event loop has settled; against
//   the same 20 rows added as plain text items to two list widgets;
// - one page switch from SetMode to the page's widgets shown; against a
//   direct call of the page display.
// Both are measured as frame times of the demo band's 25 Hz picture
// (40 ms), in the same run. Goals: at most 0.5 frames for the record, at
// most one frame for the switch.
#include "widget_bench_main.h"

#include "start/initial_view.h"
#include "start/page_switch_worker.h"

#include <QElapsedTimer>
#include <QListWidget>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr double kFrameMs = 40.0;
constexpr int kNames = 20;

const char *const kLogoChannels[] = {"Das Erste HD", "3Sat HD", "Arte HD",  "BR HD", "CNN",
                                     "euronews",     "DMAX HD", "Anixe HD", "BBC",   "CNBC"};

// The time of the work and of all it leaves to the event loop (a page
// switch's worker included, until it has deleted itself), in ms.
template <typename Work> double SettledMs(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    while (PageSwitchWorker::LiveCount() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

std::unique_ptr<SearchProgressInfo_t> Record() {
    auto record = std::make_unique<SearchProgressInfo_t>();
    std::memset(record.get(), 0, sizeof(SearchProgressInfo_t));
    record->m_bPercent = 40;
    record->m_wTvCount = kNames;
    for (int index = 0; index < kNames; ++index) {
        const QByteArray name = index % 2 == 0
                                    ? QByteArray(kLogoChannels[index / 2])
                                    : QStringLiteral("Tavello Kanal %1").arg(index).toLatin1();
        std::memcpy(record->m_pbTvNames + index * SEARCH_NAME_SLOT_BYTES, name.constData(),
                    static_cast<size_t>(name.size()));
    }
    return record;
}

struct SearchingScreen {
    SearchingScreen() {
        view.resize(1920, 1080);
        view.SetScaleFactor(1.0);
        view.SetMode(InitialView::kSearching);
        view.show();
        SettledMs([] {});
        for (QListWidget *list : {&plainLive, &plainResult}) {
            list->resize(view.SearchingListWidget->size());
            list->setFlow(QListView::LeftToRight);
            list->show();
        }
    }

    InitialView view;
    QListWidget plainLive;
    QListWidget plainResult;
};

void BM_ProgressRecord(benchmark::State &state) {
    SearchingScreen screen;
    const auto record = Record();
    double viewMs = 0;
    double plainMs = 0;
    double fastestMs = 1e9;
    int total = 0;
    for (auto _ : state) {
        total += kNames;
        const double pass = SettledMs([&] {
            screen.view.SetFoundChannelCount(total);
            screen.view.SetSearchProgress(record->m_bPercent);
            screen.view.AddFoundChannels(record.get());
        });
        const double plainPass = SettledMs([&] {
            for (int index = 0; index < kNames; ++index) {
                const QString name =
                    QString::fromLatin1(reinterpret_cast<const char *>(record->m_pbTvNames) +
                                        index * SEARCH_NAME_SLOT_BYTES);
                screen.plainLive.insertItem(0, name);
                screen.plainResult.insertItem(0, name);
            }
        });
        SettledMs([&] {
            screen.view.ClearSearchingList();
            screen.view.ClearResultList();
            screen.plainLive.clear();
            screen.plainResult.clear();
        });
        state.SetIterationTime(pass / 1000);
        viewMs += pass;
        plainMs += plainPass;
        fastestMs = std::min(fastestMs, pass);
    }
    const double perRecord = viewMs / state.iterations();
    const double plainPerRecord = plainMs / state.iterations();
    state.counters["record_ms"] = perRecord;
    state.counters["plain_ms"] = plainPerRecord;
    state.counters["frames"] = perRecord / kFrameMs;
    state.counters["fastest_frames"] = fastestMs / kFrameMs;
    state.counters["goal_frames"] = 0.5;
    state.counters["ratio_to_plain"] = plainPerRecord > 0 ? perRecord / plainPerRecord : 0;
}

void BM_PageSwitch(benchmark::State &state) {
    SearchingScreen screen;
    double switchMs = 0;
    double directMs = 0;
    double fastestMs = 1e9;
    int mode = InitialView::kSearching;
    for (auto _ : state) {
        mode =
            mode == InitialView::kSearching ? InitialView::kSearchSucceed : InitialView::kSearching;
        const double pass = SettledMs([&] { screen.view.SetMode(mode); });
        const double direct = SettledMs([&] {
            QMetaObject::invokeMethod(&screen.view, "handleResults", Qt::DirectConnection);
        });
        state.SetIterationTime(pass / 1000);
        switchMs += pass;
        directMs += direct;
        fastestMs = std::min(fastestMs, pass);
    }
    const double perSwitch = switchMs / state.iterations();
    const double directPerSwitch = directMs / state.iterations();
    state.counters["switch_ms"] = perSwitch;
    state.counters["direct_ms"] = directPerSwitch;
    state.counters["frames"] = perSwitch / kFrameMs;
    state.counters["fastest_frames"] = fastestMs / kFrameMs;
    state.counters["goal_frames"] = 1.0;
    state.counters["ratio_to_direct"] = directPerSwitch > 0 ? perSwitch / directPerSwitch : 0;
}

} // namespace

BENCHMARK(BM_ProgressRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv) {
    return RunWidgetBenchmarks(argc, argv);
}
