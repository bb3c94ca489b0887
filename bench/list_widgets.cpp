// The play-list view with 500 rows: filling it with AddItem, and the
// refresh the play-list panel makes every 5 s (UpdateItem on every row;
// every row's progress changes, or every row's texts), as frame times of
// the demo band's 25 Hz picture (40 ms) and against the same work on a
// plain QListWidget with text items, measured in the same run; the plain
// refresh changes each item's text exactly when its row changes.
// Goals: the refresh at most 0.25 frames, the filling at most 5 frames.
// The same filling of the guide's NOW list with 500 tiles, against the
// plain list shown: shown, row by row or in one row batch, or hidden while
// it fills and shown after; all held to 5 frames too.
//
// Each case runs on a row factory: the benchmark's own rows (logo picture,
// marquee title, time and progress bar, as the overlays' PlayListItem holds
// them), and the overlays' PlayListItem as RegisterViewListItems registers
// it.
#include "bench_rounds.h"
#include "kv_label.h"
#include "list_item_factories.h"
#include "play_list_entry.h"
#include "play_list_row_widget.h"
#include "play_list_view.h"
#include "skin_path.h"
#include "tv_guide_icon_list.h"
#include "view_list_items.h"
#include "widget_bench_main.h"
#include "z_progress_bar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QVector>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using tavello::bench::ThreadCpuMs;

constexpr int kRows = 500;
constexpr double kFrameMs = 40.0;

// A row as the play list shows it.
class BenchRow : public PlayListRowWidget {
public:
    explicit BenchRow(QWidget *parent)
        : PlayListRowWidget(parent), logo_(new QLabel(this)), title_(new KvLabel(this)),
          time_(new QLabel(this)), progress_(new ZProgressBar(this)) {
        setObjectName(QStringLiteral("PlayListItem"));
        setFixedSize(380, 64);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(logo_);
        layout->addWidget(title_, 1);
        layout->addWidget(time_);
        layout->addWidget(progress_);
        progress_->setFixedWidth(60);
    }
    void SetLogo(const QString &logo) override {
        if (logo.contains(SkinMarker())) {
            logo_->setPixmap(QPixmap(logo));
        } else {
            logo_->setText(logo);
        }
    }
    void SetTitle(const QString &title) override {
        if (title != title_->GetText()) {
            title_->SetText(title);
        }
    }
    void SetTime(const QString &time) override { time_->setText(time); }
    void SetProgress(const int &progress) override { progress_->setValue(progress); }

private:
    QLabel *logo_;
    KvLabel *title_;
    QLabel *time_;
    ZProgressBar *progress_;
};

struct RecordRelease {
    void operator()(ChannelsItem *record) const { FreeChannelsItem(record); }
};
using Record = std::unique_ptr<ChannelsItem, RecordRelease>;

// Display records of 500 channels; refreshed holds the next programme.
std::vector<Record> Records(bool refreshed) {
    static const char *const kLogos[] = {"3sat.png", "ARD_alpha.png", nullptr};
    std::vector<Record> records;
    for (int i = 0; i < kRows; ++i) {
        Record record(NewChannelsItem());
        ReplaceText(record->logPicData, kLogos[i % 3] ? CopyText(kLogos[i % 3]) : nullptr);
        ReplaceText(record->channelsName, CopyText(QByteArray("Kanal ") + QByteArray::number(i)));
        ReplaceText(record->eventName,
                    CopyText(QByteArray(refreshed ? "Nachrichten " : "Spielfilm ") +
                             QByteArray::number(i)));
        ReplaceText(record->startTimeChr, CopyText(refreshed ? "20:15" : "20:00"));
        ReplaceText(record->endTimeChr, CopyText(refreshed ? "21:45" : "20:15"));
        record->progress = refreshed ? 3 : 97;
        records.push_back(std::move(record));
    }
    return records;
}

QString PlainText(const ChannelsItem &record) {
    return QString::fromUtf8(record.channelsName) + QStringLiteral(" ") +
           QString::fromUtf8(record.eventName) + QStringLiteral(" ") +
           QString::fromUtf8(record.startTimeChr);
}

void Report(benchmark::State &state, double viewMs, double viewCpuMs, double plainMs,
            double goalFrames) {
    state.counters["view_ms"] = viewMs;
    state.counters["view_cpu_ms"] = viewCpuMs;
    state.counters["cpu_frames"] = viewCpuMs / kFrameMs;
    state.counters["plain_ms"] = plainMs;
    state.counters["frames"] = viewMs / kFrameMs;
    state.counters["goal_frames"] = goalFrames;
    state.counters["ratio_to_plain"] = plainMs > 0 ? viewMs / plainMs : 0;
    // The machine's load while it ran: the figures of a loaded machine are
    // not those of an idle one.
    double load = 0;
    if (getloadavg(&load, 1) == 1) {
        state.counters["load_1min"] = load;
    }
}

PlayListRowWidget *CreateBenchRow(QWidget *parent) {
    return new BenchRow(parent);
}

// The row the views register (PlayListItem); main registers it.
PlayListRowWidget *(*g_viewRow)(QWidget *parent) = nullptr;

PlayListRowWidget *CreateViewRow(QWidget *parent) {
    return g_viewRow(parent);
}

using RowFactory = PlayListRowWidget *(*)(QWidget *parent);

void UseRows(RowFactory factory) {
    ListItemFactories factories = GetListItemFactories();
    factories.playListRow = factory;
    SetListItemFactories(factories);
}

// Every posted event handled, those the handling posts too.
void Settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
}

// The time of work and the events it leaves (layout, painting), in ms; the
// events of one pass never fall into the next.
template <typename Work> double SettledMs(Work work, double *cpuMs = nullptr) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ThreadCpuMs();
    work();
    Settle();
    if (cpuMs != nullptr) {
        *cpuMs += ThreadCpuMs() - cpuStart;
    }
    return timer.nsecsElapsed() / 1e6;
}

// Rows added one AddItem at a time, or all in one AddItems as the panel's
// reload adds them.
enum class Filling { kEachRow, kBatch };

// The panel shown while it fills (a reload in front of the user) or hidden
// (the list loaded before the panel opens).
void BM_FillRows(benchmark::State &state, RowFactory factory, bool panelShown, Filling filling) {
    UseRows(factory);
    const std::vector<Record> records = Records(false);
    QVector<ChannelsItem *> batch;
    for (const Record &record : records) {
        batch.append(record.get());
    }
    double viewMs = 0;
    double viewCpuMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        // As in the play-list panel: the view inside a window.
        QWidget panel;
        auto *view = new PlayListView(&panel);
        view->resize(380, 720);
        QListWidget plain;
        plain.resize(380, 720);
        if (panelShown) {
            panel.show();
            plain.show();
        }
        QCoreApplication::processEvents();
        const double viewPass = SettledMs(
            [&] {
                if (filling == Filling::kBatch) {
                    view->AddItems(batch);
                    return;
                }
                for (const Record &record : records) {
                    view->AddItem(record.get());
                }
            },
            &viewCpuMs);
        const double plainPass = SettledMs([&] {
            for (const Record &record : records) {
                plain.addItem(PlainText(*record));
            }
        });
        state.SetIterationTime(viewPass / 1000);
        viewMs += viewPass;
        plainMs += plainPass;
    }
    Report(state, viewMs / state.iterations(), viewCpuMs / state.iterations(),
           plainMs / state.iterations(), 5);
}

// The guide's NOW tiles (as the views register them) added one AddItem at a
// time to a shown list, the same inside one row batch, or to a hidden list
// that is shown once it has them.
enum class TileFilling { kShownEachRow, kShownBatch, kHiddenThenShown };

void BM_FillTiles(benchmark::State &state, TileFilling filling) {
    const std::vector<Record> records = Records(false);
    double viewMs = 0;
    double viewCpuMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        // As on the guide page: the list inside a shown window.
        QWidget page;
        auto *tiles = new TvGuideIconList(&page);
        tiles->resize(1600, 720);
        page.resize(1600, 720);
        page.show();
        if (filling == TileFilling::kHiddenThenShown) {
            tiles->hide();
        }
        QListWidget plain;
        plain.resize(1600, 720);
        plain.show();
        QCoreApplication::processEvents();
        const double tilesPass = SettledMs(
            [&] {
                const auto addAll = [&] {
                    for (const Record &record : records) {
                        tiles->AddItem(record.get());
                    }
                };
                if (filling == TileFilling::kShownBatch) {
                    const ItemWidgetList::RowBatch batch(tiles);
                    addAll();
                    return;
                }
                addAll();
                tiles->show();
            },
            &viewCpuMs);
        const double plainPass = SettledMs([&] {
            for (const Record &record : records) {
                plain.addItem(PlainText(*record));
            }
        });
        state.SetIterationTime(tilesPass / 1000);
        viewMs += tilesPass;
        plainMs += plainPass;
    }
    Report(state, viewMs / state.iterations(), viewCpuMs / state.iterations(),
           plainMs / state.iterations(), 5);
}

// What a refresh changes in every row: the progress alone (the panel's
// 5 s refresh while the present events go on), or the title, the time and
// the progress (a new present event on every row).
enum class RefreshChange { kProgress, kEveryText };

// The records a refresh alternates between; every row differs between the
// two sets in what change names and in nothing else.
std::vector<Record> RefreshRecords(RefreshChange change, bool second) {
    if (change == RefreshChange::kEveryText) {
        return Records(second);
    }
    std::vector<Record> records = Records(false);
    for (const Record &record : records) {
        record->progress += second ? 1 : 0;
    }
    return records;
}

// The text of a plain list item: everything the row shows, so that the
// plain item changes exactly when the row does.
QString PlainRowText(const ChannelsItem &record) {
    return PlainText(record) + QStringLiteral(" ") + QString::fromUtf8(record.endTimeChr) +
           QStringLiteral(" ") + QString::number(record.progress) + QStringLiteral("%");
}

// Whether the row, brought into view, shows the record's title and
// progress: a refresh that changed nothing measured nothing.
bool RowShows(PlayListView &view, int index, const ChannelsItem &record) {
    view.scrollToItem(view.item(index));
    Settle();
    const QWidget *row = view.itemWidget(view.item(index));
    const auto *title = row != nullptr ? row->findChild<KvLabel *>() : nullptr;
    const auto *progress = row != nullptr ? row->findChild<QProgressBar *>() : nullptr;
    return title != nullptr && progress != nullptr &&
           title->GetText() == QString::fromUtf8(record.eventName) &&
           progress->value() == static_cast<int>(record.progress);
}

void BM_RefreshRows(benchmark::State &state, RowFactory factory, RefreshChange change) {
    UseRows(factory);
    const std::vector<Record> first = RefreshRecords(change, false);
    const std::vector<Record> second = RefreshRecords(change, true);
    // The view and the plain list as wide as the rows, in windows of their
    // own.
    QWidget panel;
    auto *view = new PlayListView(&panel);
    view->resize(460, 720);
    QListWidget plain;
    plain.resize(460, 720);
    for (const Record &record : first) {
        view->AddItem(record.get());
        plain.addItem(PlainRowText(*record));
    }
    panel.show();
    plain.show();
    const auto refreshView = [&](const std::vector<Record> &records) {
        for (int i = 0; i < kRows; ++i) {
            view->UpdateItem(i, records[i].get());
        }
    };
    const auto refreshPlain = [&](const std::vector<Record> &records) {
        for (int i = 0; i < kRows; ++i) {
            plain.item(i)->setText(PlainRowText(*records[i]));
        }
    };
    // Neither list's first layout and painting counts: one untimed round
    // trip of both.
    for (const std::vector<Record> *records : {&second, &first}) {
        refreshView(*records);
        refreshPlain(*records);
        Settle();
    }
    double viewMs = 0;
    double viewCpuMs = 0;
    double plainMs = 0;
    double plainCpuMs = 0;
    bool toSecond = true;
    for (auto _ : state) {
        const std::vector<Record> &records = toSecond ? second : first;
        toSecond = !toSecond;
        const double viewPass = SettledMs([&] { refreshView(records); }, &viewCpuMs);
        const double plainPass = SettledMs([&] { refreshPlain(records); }, &plainCpuMs);
        state.SetIterationTime(viewPass / 1000);
        viewMs += viewPass;
        plainMs += plainPass;
    }
    const std::vector<Record> &last = toSecond ? first : second;
    for (int i : {0, kRows / 2, kRows - 1}) {
        if (!RowShows(*view, i, *last[i])) {
            state.SkipWithError("a refreshed row does not show its record");
            return;
        }
    }
    Report(state, viewMs / state.iterations(), viewCpuMs / state.iterations(),
           plainMs / state.iterations(), 0.25);
    state.counters["plain_cpu_ms"] = plainCpuMs / state.iterations();
    state.counters["cpu_ratio_to_plain"] = plainCpuMs > 0 ? viewCpuMs / plainCpuMs : 0;
}

} // namespace

BENCHMARK_CAPTURE(BM_FillRows, bench_rows_panel_shown, &CreateBenchRow, true, Filling::kEachRow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK_CAPTURE(BM_FillRows, bench_rows_panel_hidden, &CreateBenchRow, false, Filling::kEachRow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK_CAPTURE(BM_RefreshRows, bench_rows_progress, &CreateBenchRow, RefreshChange::kProgress)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));
BENCHMARK_CAPTURE(BM_RefreshRows, bench_rows_every_text, &CreateBenchRow, RefreshChange::kEveryText)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));

BENCHMARK_CAPTURE(BM_FillRows, view_rows_panel_shown, &CreateViewRow, true, Filling::kEachRow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK_CAPTURE(BM_FillRows, view_rows_panel_shown_batch, &CreateViewRow, true, Filling::kBatch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK_CAPTURE(BM_FillRows, view_rows_panel_hidden, &CreateViewRow, false, Filling::kEachRow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK_CAPTURE(BM_RefreshRows, view_rows_progress, &CreateViewRow, RefreshChange::kProgress)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));
BENCHMARK_CAPTURE(BM_RefreshRows, view_rows_every_text, &CreateViewRow, RefreshChange::kEveryText)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));

BENCHMARK_CAPTURE(BM_FillTiles, guide_tiles_shown_each_row, TileFilling::kShownEachRow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(3));
BENCHMARK_CAPTURE(BM_FillTiles, guide_tiles_shown_batch, TileFilling::kShownBatch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));
BENCHMARK_CAPTURE(BM_FillTiles, guide_tiles_hidden_then_shown, TileFilling::kHiddenThenShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));

int main(int argc, char **argv) {
    return RunWidgetBenchmarks(argc, argv, [] {
        RegisterViewListItems();
        g_viewRow = GetListItemFactories().playListRow;
    });
}
