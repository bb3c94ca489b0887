/*
 * Keeps the rows of the list widget in step with the current play list store. The store is the
 * source: Records collects one display record per entry, Reload rebuilds the rows from them and
 * RefreshItems rewrites them in place. Clicks are passed on as signals, while a drop changes the
 * stores first and then refills the rows.
 */
#include "play_list.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QScrollBar>

PlayList::PlayList(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    currentList_ = GetCurrentPlayListDataBase();
    originalList_ = GetOriginalPlayListDataBase();
    customList_ = GetCustomPlayListDataBase();
    syncCustomList_ = 1;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    RetranslateTexts();
    connect(listWidget, &PlayListView::ChannelsItemClickedSig, this, &PlayList::ItemClicked);
    connect(listWidget, &PlayListView::ChannelsItemDoubleClickedSig, this,
            &PlayList::ItemDoubleClicked);
    connect(listWidget, &PlayListView::ChannelsItemMoveSig, this, &PlayList::ItemMove);
}

void PlayList::RetranslateTexts() {}

void PlayList::Reload() {
    AssertPlayListLocked("PlayList::Reload");
    listWidget->RefillItems(Records());
}

void PlayList::Clear() {
    listWidget->ClearItems();
}

dvb_service_t *PlayList::GetServiceAt(unsigned int index) {
    PlaylistItemInfo *entry = GetItemAt(index);
    return entry != nullptr ? entry->pServiceInfo : nullptr;
}

// The unsigned index lets one comparison reject both ends: a caller's -1 arrives as 4294967295,
// which is not below the count, and yields null.
PlaylistItemInfo *PlayList::GetItemAt(unsigned int index) {
    if (index >= static_cast<unsigned int>(currentList_->GetCount())) {
        return nullptr;
    }
    return currentList_->GetItemInfo(static_cast<int>(index));
}

int PlayList::GetCount() {
    return currentList_->GetCount();
}

void PlayList::SetCurrentIndex(const int &index) {
    listWidget->SelectItem(index);
}

// Looks at rows, not entries: after Clear on a store of 5 entries this is true while GetCount
// still returns 5.
bool PlayList::IsEmpty() {
    return listWidget->count() < 1;
}

// Row i is taken to show entry i, so after entries were added, removed or reordered Reload has to
// run first. An entry without a record leaves its row as it was.
void PlayList::RefreshItems() {
    AssertPlayListLocked("PlayList::RefreshItems");
    const QVector<ChannelsItem *> records = Records();
    for (int i = 0; i < records.size(); ++i) {
        if (records[i] != nullptr) {
            listWidget->UpdateItem(i, records[i]);
        }
    }
}

void PlayList::SetSyncCustomList(int sync) {
    syncCustomList_ = sync;
}

void PlayList::ItemClicked(int nIndex) {
    emit ItemClickedSig(nIndex);
}

void PlayList::ItemDoubleClicked(int nIndex) {
    emit ItemDoubleClickedSig(nIndex);
}

void PlayList::ItemMove(int startIndex, int endIndex) {
    {
        PlayListLock lock;
        currentList_->MoveNode(startIndex, endIndex);
        // The same two indices go to both stores, so they move the same channel only while the two
        // lists share one order.
        if (syncCustomList_ == 1) {
            customList_->MoveNode(startIndex, endIndex);
        }
        // See docs/decisions/0005-play-list-drop-moves-the-stores.md.
        // The list widget only reported the drop: its rows are filled again
        // in the entries' new order (which also takes the drag's look off
        // them), where the user was looking.
        QScrollBar *scroll = listWidget->verticalScrollBar();
        // Read before Reload, because refilling the rows can move the scroll bar.
        const int shown = scroll->value();
        Reload();
        scroll->setValue(shown);
    }
    // Emitted after the inner block has released the lock, so a directly connected slot can take
    // it itself.
    emit ItemHaveMoved();
}

void PlayList::paintEvent(QPaintEvent *) {}

// Null records are kept in the result, since dropping one would shift every later record to the
// wrong row.
QVector<ChannelsItem *> PlayList::Records() {
    const int count = currentList_->GetCount();
    QVector<ChannelsItem *> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        PlaylistItemInfo *entry = currentList_->GetItemInfo(i);
        records.append(entry != nullptr ? entry->pChannelsItem : nullptr);
    }
    return records;
}
