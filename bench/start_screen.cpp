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
#include "settled_frames.h"
#include "widget_bench_main.h"

#include "start/initial_view.h"

#include <QListWidget>

#include <cstring>
#include <memory>

namespace {

using tavello::bench::SettledMs;

constexpr int kNames = 20;

const char *const kLogoChannels[] = {"Das Erste HD", "3Sat HD", "Arte HD",  "BR HD", "CNN",
                                     "euronews",     "DMAX HD", "Anixe HD", "BBC",   "CNBC"};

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
    int total = 0;
    tavello::bench::MeasureInFrames(state, "record", "plain", 0.5, [&] {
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
        return std::make_pair(pass, plainPass);
    });
}

void BM_PageSwitch(benchmark::State &state) {
    SearchingScreen screen;
    int mode = InitialView::kSearching;
    tavello::bench::MeasureInFrames(state, "switch", "direct", 1.0, [&] {
        mode =
            mode == InitialView::kSearching ? InitialView::kSearchSucceed : InitialView::kSearching;
        const double pass = SettledMs([&] { screen.view.SetMode(mode); });
        const double direct = SettledMs([&] {
            QMetaObject::invokeMethod(&screen.view, "handleResults", Qt::DirectConnection);
        });
        return std::make_pair(pass, direct);
    });
}

} // namespace

BENCHMARK(BM_ProgressRecord)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(30));
BENCHMARK(BM_PageSwitch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));

int main(int argc, char **argv) {
    return RunWidgetBenchmarks(argc, argv);
}
