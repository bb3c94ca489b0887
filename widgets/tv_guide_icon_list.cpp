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

void ShowTile(GuideTileWidget *tile, const ChannelsItem &record) {
    tile->SetLogo(ChannelLogoText(&record, QString::fromLatin1(kDefaultListLogo)));
    ShowTileEventTexts(tile, record);
}

} // namespace

TvGuideIconList::TvGuideIconList(QWidget *) : ItemWidgetList(nullptr) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, &TvGuideIconList::ChannelsIconItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this,
            &TvGuideIconList::ChannelsIconItemDoubleClicked);
}

void TvGuideIconList::AddItem(ChannelsItem *record) {
    GuideTileWidget *tile = record != nullptr ? CreateGuideTileWidget(this) : nullptr;
    AppendFilledRow(this, tile, [record](GuideTileWidget *widget) { ShowTile(widget, *record); });
}

void TvGuideIconList::RefillItems(const QVector<ChannelsItem *> &records) {
    {
        const RowBatch batch(this);
        for (int row = count() - 1; row >= records.size(); --row) {
            delete takeItem(row);
        }
        const int kept = count();
        for (int row = 0; row < kept; ++row) {
            ChannelsItem *record = records[row];
            auto *tile = qobject_cast<GuideTileWidget *>(itemWidget(item(row)));
            if (tile != nullptr && record != nullptr) {
                ShowTile(tile, *record);
                continue;
            }
            // A row whose kind changes (tile or empty) is made again from
            // here.
            for (int later = count() - 1; later >= row; --later) {
                delete takeItem(later);
            }
            break;
        }
        for (int row = count(); row < records.size(); ++row) {
            AddItem(records[row]);
        }
    }
    setCurrentItem(nullptr);
    clearSelection();
    scrollToTop();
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
    const RowBatch batch(this);
    RemoveEveryRow(this);
    clear();
}

void TvGuideIconList::ChannelsIconItemClicked(QListWidgetItem *item) {
    emit ChannelsIconItemClickedSig(row(item));
}

void TvGuideIconList::ChannelsIconItemDoubleClicked(QListWidgetItem *item) {
    emit ChannelsIconItemDoubleClickedSig(row(item));
}
