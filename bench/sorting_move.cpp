// Moving 3 selected rows within a 500-entry custom list that is the current
// play list, as the channel sorting page does it at a drop: its slot with
// the widget pass and the store pass under PlayListMutex, then the removal
// of the old rows as the drag's completion in the list makes it. Baseline:
// the same rows moved in a plain QListWidget with takeItem and insertItem.
// Both as ratios to one frame of the demo band's 25 Hz picture (40 ms) and
// to each other, measured in alternating rounds of one run. Goal: at most
// one frame.
#include "view_bench_main.h"

#include "scan/channel_sorting_view.h"

#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tavello::bench;

constexpr int kEntries = 500;
// The moved rows and the drop row.
const int kMovedRows[] = {40, 250, 251};
constexpr int kDropRow = 120;

void FillCustomList() {
    PlayListLock lock;
    for (int i = 0; i < kEntries; ++i) {
        PlaylistItemInfo *entry = NewPlaylistItem();
        entry->pServiceInfo->m_stService.m_dwServiceId = static_cast<uint16_t>(i + 1);
        const std::string name = "Sender " + std::to_string(i + 1);
        std::memcpy(entry->pServiceInfo->m_pbServiceName, name.data(), name.size());
        entry->pChannelsItem->lcnData = i + 1;
        ReplaceText(entry->pChannelsItem->channelsName, CopyText(name.c_str()));
        GetCustomPlayListDataBase()->AddNode(entry);
        GetCurrentPlayListDataBase()->AddNode(entry);
    }
}

void ReleaseCustomList() {
    PlayListLock lock;
    GetCurrentPlayListDataBase()->ClearNode();
    PlayListDataBase *custom = GetCustomPlayListDataBase();
    for (int i = custom->GetCount() - 1; i >= 0; --i) {
        custom->DeleteNodeAndContent(i);
    }
}

void Select(QListWidget &list) {
    list.clearSelection();
    for (int row : kMovedRows) {
        list.item(row)->setSelected(true);
    }
}

// The page's move at a drop, then Qt's removal of the still selected old
// rows; in ms.
double PageMove(ChannelSortingView &page) {
    CustomChannelList &list = *page.CustomListWidget;
    Select(list);
    QString text;
    for (int row : kMovedRows) {
        text += QString::number(row) + QLatin1Char('|');
    }
    text += QString::number(kDropRow);
    QElapsedTimer timer;
    timer.start();
    page.CustomItemsMove(kMovedRows[0], text);
    for (QListWidgetItem *item : list.selectedItems()) {
        delete list.takeItem(list.row(item));
    }
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

double PlainMove(QListWidget &list) {
    Select(list);
    QElapsedTimer timer;
    timer.start();
    std::vector<QListWidgetItem *> taken;
    for (int i = static_cast<int>(std::size(kMovedRows)) - 1; i >= 0; --i) {
        taken.insert(taken.begin(), list.takeItem(kMovedRows[i]));
    }
    int place = kDropRow;
    for (QListWidgetItem *item : taken) {
        list.insertItem(place++, item);
    }
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

void Measure() {
    CreatePlayListDataBases();
    FillCustomList();
    ChannelSortingView page;
    page.setParent(nullptr, Qt::Widget);
    page.resize(1300, 729);
    page.ReloadCustomList();
    page.show();
    QListWidget plain;
    plain.resize(page.CustomListWidget->size());
    for (int i = 0; i < kEntries; ++i) {
        plain.addItem(page.CustomListWidget->item(i)->text());
    }
    plain.setSelectionMode(QAbstractItemView::ExtendedSelection);
    plain.show();
    QCoreApplication::processEvents();

    const int samples = SmokeRun() ? 3 : 200;
    std::vector<double> pageRounds, plainRounds;
    for (int round = 0; round < Rounds(5); ++round) {
        std::vector<double> pageMs, plainMs;
        for (int i = 0; i < samples; ++i) {
            pageMs.push_back(PageMove(page));
            plainMs.push_back(PlainMove(plain));
        }
        pageRounds.push_back(SpreadOf(pageMs).median);
        plainRounds.push_back(SpreadOf(plainMs).median);
    }
    if (page.CustomListWidget->count() != kEntries ||
        GetCustomPlayListDataBase()->GetCount() != kEntries) {
        FailBench("the move changed the number of rows");
    }
    PrintAgainstBaselineAndFrame("moving 3 of 500 rows, median per round", "one move",
                                 "plain QListWidget takeItem/insertItem",
                                 "sorting page, stores and rows", plainRounds, pageRounds, "<= 1");
    page.hide();
    ReleaseCustomList();
}

} // namespace

int main(int argc, char **argv) {
    return RunViewBench(argc, argv, Measure);
}
