#include "search_icon_list.h"

#include "channel_display_texts.h"
#include "guide_tile_widget.h"
#include "list_item_factories.h"
#include "list_rows.h"

#include <cstring>

namespace {

// The click buffers, shared by every list.
ServiceKey g_clickedKey;
ChannelsItem g_clickedRecord;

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
    AppendFilledRow(this, CreateGuideTileWidget(this), [key, record](GuideTileWidget *tile) {
        tile->SetLogo(ChannelLogoText(record, QString::fromLatin1(kDefaultSearchLogo)));
        const ChannelEventTexts texts = ReadChannelEventTexts(*record);
        tile->SetTitle(texts.title);
        tile->SetItemInfo(key, record);
        tile->SetTime(texts.time);
        tile->SetProgress(texts.progress);
    });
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
    std::memset(&g_clickedKey, 0, sizeof(g_clickedKey));
    std::memset(&g_clickedRecord, 0, sizeof(g_clickedRecord));
    if (auto *tile = qobject_cast<GuideTileWidget *>(itemWidget(item))) {
        tile->GetItemInfo(&g_clickedKey, &g_clickedRecord);
    }
    emit IconItemClickedSig(reinterpret_cast<dvb_service_t *>(&g_clickedKey), &g_clickedRecord);
}
