// The play-list view with 500 rows: filling it with AddItem, and the
// refresh the play-list panel makes every 5 s (UpdateItem on every row;
// every row's progress changes, or every row's texts), against the same
// work on a plain QListWidget with text items; the plain refresh changes
// each item's text exactly when its row changes. The same filling of the
// guide's NOW list with 500 tiles, against the plain list shown: shown, row
// by row or in one row batch, or hidden while it fills and shown after.
//
// Each case runs in rounds of one run; every pass of a round times both the
// view and the plain list, the one that goes first taking turns from pass to
// pass. A round's figure is the median of its passes, in wall time and in
// the GUI thread's CPU time. The view's figures
// are also given in frame times of the demo band's 25 Hz picture (40 ms)
// beside the goals: the refresh at most 0.25 frames, every filling at most
// 5 frames.
//
// Each play-list case runs on a row factory: the benchmark's own rows (logo
// picture, marquee title, time and progress bar, as the overlays'
// PlayListItem holds them), and the overlays' PlayListItem as
// RegisterViewListItems registers it.
#include "bench_rounds.h"
#include "kv_label.h"
#include "list_item_factories.h"
#include "play_list_entry.h"
#include "play_list_row_widget.h"
#include "play_list_view.h"
#include "skin_path.h"
#include "tv_guide_icon_list.h"
#include "view_list_items.h"
#include "widget_bench_process.h"
#include "z_progress_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QVector>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tavello::bench;

constexpr int kRows = 500;
constexpr double kFrameMs = 40.0;
constexpr double kFillGoalFrames = 5;
constexpr double kRefreshGoalFrames = 0.25;
// Passes per round: a filling makes its lists anew each pass.
constexpr int kFillPasses = 3;
constexpr int kRefreshPasses = 20;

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

// The wall time of work and of the events it leaves (layout, painting), and
// the GUI thread's CPU time of both, in ms; the events of one pass never
// fall into the next.
struct Times {
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Work> Times Settled(Work work) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ThreadCpuMs();
    work();
    Settle();
    return {timer.nsecsElapsed() / 1e6, ThreadCpuMs() - cpuStart};
}

// One pass of a case: the same work done by the view and by the plain list.
struct Pass {
    Times view;
    Times plain;
};

// The side that goes first takes turns from pass to pass, so that neither
// always has the warmer caches.
template <typename ViewWork, typename PlainWork>
Pass TimedPass(bool viewFirst, ViewWork viewWork, PlainWork plainWork) {
    Pass pass;
    if (viewFirst) {
        pass.view = Settled(viewWork);
        pass.plain = Settled(plainWork);
    } else {
        pass.plain = Settled(plainWork);
        pass.view = Settled(viewWork);
    }
    return pass;
}

// A case's figures, one value per round: the median of the round's passes.
struct CaseRounds {
    std::string name;
    double goalFrames = 0;
    std::vector<double> viewMs, viewCpuMs, plainMs, plainCpuMs;
};

// The rounds of a case, each of passes passes (one in a smoke run);
// onePass(viewFirst) makes one pass.
template <typename OnePass>
CaseRounds MeasureRounds(const std::string &name, double goalFrames, int passes, OnePass onePass) {
    CaseRounds rounds;
    rounds.name = name;
    rounds.goalFrames = goalFrames;
    passes = SmokeRun() ? 1 : passes;
    bool viewFirst = true;
    for (int round = 0; round < Rounds(5); ++round) {
        std::vector<double> viewMs, viewCpuMs, plainMs, plainCpuMs;
        for (int i = 0; i < passes; ++i) {
            const Pass pass = onePass(viewFirst);
            viewFirst = !viewFirst;
            viewMs.push_back(pass.view.wallMs);
            viewCpuMs.push_back(pass.view.cpuMs);
            plainMs.push_back(pass.plain.wallMs);
            plainCpuMs.push_back(pass.plain.cpuMs);
        }
        rounds.viewMs.push_back(SpreadOf(viewMs).median);
        rounds.viewCpuMs.push_back(SpreadOf(viewCpuMs).median);
        rounds.plainMs.push_back(SpreadOf(plainMs).median);
        rounds.plainCpuMs.push_back(SpreadOf(plainCpuMs).median);
    }
    return rounds;
}

// A filling that left fewer rows than records measured nothing.
void CheckFilled(const std::string &name, const QListWidget &view, const QListWidget &plain) {
    if (view.count() != kRows || plain.count() != kRows) {
        FailBench(name + ": a filling left " + std::to_string(view.count()) +
                  " rows in the view, " + std::to_string(plain.count()) + " in the plain list");
    }
}

void AddPlainRows(QListWidget &plain, const std::vector<Record> &records) {
    for (const Record &record : records) {
        plain.addItem(PlainText(*record));
    }
}

// Rows added one AddItem at a time, or all in one AddItems as the panel's
// reload adds them.
enum class Filling { kEachRow, kBatch };

// The panel shown while it fills (a reload in front of the user) or hidden
// (the list loaded before the panel opens).
CaseRounds FillRows(const std::string &name, RowFactory factory, bool panelShown, Filling filling) {
    UseRows(factory);
    const std::vector<Record> records = Records(false);
    QVector<ChannelsItem *> batch;
    for (const Record &record : records) {
        batch.append(record.get());
    }
    return MeasureRounds(name, kFillGoalFrames, kFillPasses, [&](bool viewFirst) {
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
        const Pass pass = TimedPass(
            viewFirst,
            [&] {
                if (filling == Filling::kBatch) {
                    view->AddItems(batch);
                    return;
                }
                for (const Record &record : records) {
                    view->AddItem(record.get());
                }
            },
            [&] { AddPlainRows(plain, records); });
        CheckFilled(name, *view, plain);
        return pass;
    });
}

// The guide's NOW tiles (as the views register them) added one AddItem at a
// time to a shown list, the same inside one row batch, or to a hidden list
// that is shown once it has them.
enum class TileFilling { kShownEachRow, kShownBatch, kHiddenThenShown };

CaseRounds FillTiles(const std::string &name, TileFilling filling) {
    const std::vector<Record> records = Records(false);
    return MeasureRounds(name, kFillGoalFrames, kFillPasses, [&](bool viewFirst) {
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
        const Pass pass = TimedPass(
            viewFirst,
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
            [&] { AddPlainRows(plain, records); });
        CheckFilled(name, *tiles, plain);
        return pass;
    });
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

CaseRounds RefreshRows(const std::string &name, RowFactory factory, RefreshChange change) {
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
    bool toSecond = true;
    CaseRounds rounds =
        MeasureRounds(name, kRefreshGoalFrames, kRefreshPasses, [&](bool viewFirst) {
            const std::vector<Record> &records = toSecond ? second : first;
            toSecond = !toSecond;
            return TimedPass(
                viewFirst, [&] { refreshView(records); }, [&] { refreshPlain(records); });
        });
    const std::vector<Record> &last = toSecond ? first : second;
    for (int i : {0, kRows / 2, kRows - 1}) {
        if (!RowShows(*view, i, *last[i])) {
            FailBench(name + ": a refreshed row does not show its record");
        }
    }
    return rounds;
}

// Every case against the plain list, in wall time and in the GUI thread's
// CPU time (on a loaded machine the wall time also holds other processes'
// turns), then the view in frames with its goal.
void Print(const std::vector<CaseRounds> &cases) {
    const std::string title = "play-list view and guide NOW list, " + std::to_string(kRows) +
                              " rows, median of a round's passes";
    RoundsTable wall(title + ", wall time", "ms", "plain QListWidget", "view");
    RoundsTable cpu(title + ", GUI thread CPU time", "ms", "plain QListWidget", "view");
    for (const CaseRounds &each : cases) {
        wall.Add(each.name, each.plainMs, each.viewMs);
        cpu.Add(each.name, each.plainCpuMs, each.viewCpuMs);
    }
    wall.Print();
    cpu.Print();
    std::printf("\nthe view in frames of %.0f ms (25 Hz), median of the rounds:\n", kFrameMs);
    for (const CaseRounds &each : cases) {
        std::printf("  %-36s wall %.3g, CPU %.3g frames (goal <= %g)\n", each.name.c_str(),
                    SpreadOf(each.viewMs).median / kFrameMs,
                    SpreadOf(each.viewCpuMs).median / kFrameMs, each.goalFrames);
    }
}

} // namespace

int main(int argc, char **argv) {
    const WidgetBenchProcess process(argc, argv);
    RegisterViewListItems();
    g_viewRow = GetListItemFactories().playListRow;
    std::vector<CaseRounds> cases;
    cases.push_back(
        FillRows("fill, bench rows, panel shown", &CreateBenchRow, true, Filling::kEachRow));
    cases.push_back(
        FillRows("fill, bench rows, panel hidden", &CreateBenchRow, false, Filling::kEachRow));
    cases.push_back(
        RefreshRows("refresh, bench rows, progress", &CreateBenchRow, RefreshChange::kProgress));
    cases.push_back(
        RefreshRows("refresh, bench rows, every text", &CreateBenchRow, RefreshChange::kEveryText));
    cases.push_back(
        FillRows("fill, view rows, panel shown", &CreateViewRow, true, Filling::kEachRow));
    cases.push_back(
        FillRows("fill, view rows, shown, batch", &CreateViewRow, true, Filling::kBatch));
    cases.push_back(
        FillRows("fill, view rows, panel hidden", &CreateViewRow, false, Filling::kEachRow));
    cases.push_back(
        RefreshRows("refresh, view rows, progress", &CreateViewRow, RefreshChange::kProgress));
    cases.push_back(
        RefreshRows("refresh, view rows, every text", &CreateViewRow, RefreshChange::kEveryText));
    cases.push_back(FillTiles("fill, NOW tiles, shown, each row", TileFilling::kShownEachRow));
    cases.push_back(FillTiles("fill, NOW tiles, shown, batch", TileFilling::kShownBatch));
    cases.push_back(FillTiles("fill, NOW tiles, hidden then shown", TileFilling::kHiddenThenShown));
    Print(cases);
    return 0;
}
