#include "tv_guide_icon_list.h"

#include "channel_display_texts.h"
#include "guide_tile_widget.h"
#include "list_item_factories.h"
#include "list_rows.h"

namespace {

void ShowTileEventTexts(GuideTileWidget *tile, const ChannelsItem &record) {
    const ChannelEventTexts texts = ReadChannelEventTexts(record);
    tile->SetTitle(texts.title);
    tile->SetTime(texts.time);
    tile->SetProgress(texts.progress);
}

} // namespace

TvGuideIconList::TvGuideIconList(QWidget *) : QListWidget(nullptr) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, &TvGuideIconList::ChannelsIconItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this,
            &TvGuideIconList::ChannelsIconItemDoubleClicked);
}

void TvGuideIconList::AddItem(ChannelsItem *record) {
    GuideTileWidget *tile = record != nullptr ? CreateGuideTileWidget(this) : nullptr;
    AppendFilledRow(this, tile, [record](GuideTileWidget *widget) {
        widget->SetLogo(ChannelLogoText(record, QString::fromLatin1(kDefaultListLogo)));
        ShowTileEventTexts(widget, *record);
    });
}

void TvGuideIconList::UpdateItem(int index, ChannelsItem *record) {
    QListWidgetItem *row = item(index);
    auto *tile = row != nullptr ? qobject_cast<GuideTileWidget *>(itemWidget(row)) : nullptr;
    if (tile == nullptr || record == nullptr) {
        return;
    }
    ShowTileEventTexts(tile, *record);
}

void TvGuideIconList::ClearItems() {
    RemoveEveryRow(this);
    clear();
}

void TvGuideIconList::ChannelsIconItemClicked(QListWidgetItem *item) {
    emit ChannelsIconItemClickedSig(row(item));
}

void TvGuideIconList::ChannelsIconItemDoubleClicked(QListWidgetItem *item) {
    emit ChannelsIconItemDoubleClickedSig(row(item));
}
