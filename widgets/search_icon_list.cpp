/*
 * Builds the rows of found programmes and turns a click into pointers to the clicked programme's
 * data. AddItem takes its copies while the caller's record is still valid and queues them with a
 * tile factory and ShowTile, which fills the tile once it is made. A click works on two buffers at
 * file scope, so a click in one list also replaces what another list handed out.
 */
#include "search_icon_list.h"

#include "channel_display_texts.h"
#include "guide_tile_widget.h"
#include "list_item_factories.h"
#include "list_rows.h"

#include <cstring>
#include <memory>

namespace {

// The click buffers, shared by every list.
ServiceKey g_clickedKey;
ChannelsItem g_clickedRecord;

// Ties the record copy's life to its TileContent, so the copy is freed even when the row goes
// before a tile was made.
struct RecordRelease {
    void operator()(ChannelsItem *record) const { FreeChannelsItem(record); }
};

// What a tile shows and keeps, copied from the record while the caller
// holds it.
struct TileContent {
    QString logo;
    ChannelEventTexts events;
    ServiceKey key;
    std::unique_ptr<ChannelsItem, RecordRelease> record;
};

void ShowTile(GuideTileWidget *tile, const TileContent &content) {
    tile->SetLogo(content.logo);
    tile->SetTitle(content.events.title);
    // The record is only lent here: content still owns it and frees it later.
    tile->SetItemInfo(content.key, content.record.get());
    tile->SetTime(content.events.time);
    tile->SetProgress(content.events.progress);
}

} // namespace

SearchIconList::SearchIconList(QWidget *) : ItemWidgetList(nullptr) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, &SearchIconList::TvShowsItemClicked);
}

void SearchIconList::AddItem(ServiceKey key, ChannelsItem *record) {
    if (record == nullptr) {
        return;
    }
    TileContent content{ChannelLogoText(record, QString::fromLatin1(kDefaultSearchLogo)),
                        ReadChannelEventTexts(*record), key,
                        std::unique_ptr<ChannelsItem, RecordRelease>(CopyChannelsItem(*record))};
    AppendLaterMadeRow(this, CreateGuideTileWidget, ShowTile, std::move(content));
}

void SearchIconList::ClearItems() {
    const RowBatch batch(this);
    RemoveEveryRow(this);
    clear();
}

void SearchIconList::TvShowsItemClicked(QListWidgetItem *item) {
    // The previous click's copies are the list's own until now: nobody else
    // frees them.
    ReleaseChannelsItemTexts(&g_clickedRecord);
    // Zeroing must follow the release, which needs the old text pointers. It also leaves the key
    // and the record all zero when the clicked row has no guide tile, and the signal is emitted
    // even then.
    std::memset(&g_clickedKey, 0, sizeof(g_clickedKey));
    std::memset(&g_clickedRecord, 0, sizeof(g_clickedRecord));
    if (auto *tile = qobject_cast<GuideTileWidget *>(RowWidget(row(item)))) {
        tile->GetItemInfo(&g_clickedKey, &g_clickedRecord);
    }
    emit IconItemClickedSig(reinterpret_cast<dvb_service_t *>(&g_clickedKey), &g_clickedRecord);
}
