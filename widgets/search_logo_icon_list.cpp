/*
 * Appends a logo tile row for each record with a channel name and reports a clicked row by its
 * index. Skipped records take up no index: if the second of three records has no name, the third
 * becomes row 1. A receiver must therefore match the index against the named records only.
 */
#include "search_logo_icon_list.h"

#include "channel_display_texts.h"
#include "list_rows.h"
#include "play_list_entry.h"

SearchLogoIconList::SearchLogoIconList(QWidget *) : ItemWidgetList(nullptr) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, &SearchLogoIconList::IconListItemClicked);
}

void SearchLogoIconList::AddItem(ChannelsItem *record) {
    if (record == nullptr || record->channelsName == nullptr || record->channelsName[0] == '\0') {
        return;
    }
    AppendLogoTileRow(this, ChannelLogoText(record, QString::fromLatin1(kDefaultSearchLogo)));
}

void SearchLogoIconList::ClearItems() {
    const RowBatch batch(this);
    RemoveEveryRow(this);
}

void SearchLogoIconList::IconListItemClicked(QListWidgetItem *item) {
    emit IconListItemClickedSig(row(item));
}
