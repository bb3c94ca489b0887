/*
 * A list that can only be dragged from: rows are added as text made from a channel item, and a
 * drag adds the dragged row numbers to Qt's own data.
 */
#include "original_channel_list.h"

#include "channel_list_rows.h"

#include <QMimeData>

#include <algorithm>

OriginalChannelList::OriginalChannelList(QWidget *parent) : QListWidget(parent) {
    setDragDropMode(QAbstractItemView::DragOnly);
    setDragEnabled(true);
    setAcceptDrops(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void OriginalChannelList::AddItem(ChannelsItem *item) {
    addItem(new QListWidgetItem(ChannelListRowText(item)));
}

void OriginalChannelList::RemoveItem(int row) {
    RemoveListRow(*this, row);
}

void OriginalChannelList::ClearItems() {
    ClearListRows(*this);
}

QMimeData *OriginalChannelList::mimeData(const QList<QListWidgetItem *> items) const {
    QMimeData *data = QListWidget::mimeData(items);
    if (data == nullptr) {
        return nullptr;
    }
    QList<int> rows = RowsOf(*this, items);
    // The items need not arrive in row order; rows 7, 2 and 4 are written as 2, 4, 7.
    std::sort(rows.begin(), rows.end());
    data->setData(QLatin1String(kChannelListItemIndexMime), RowsText(rows).toUtf8());
    return data;
}
