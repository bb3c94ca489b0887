/*
 * Fills and updates rows that are in one of two states: the tile exists, or its texts are still
 * kept for a tile to be made. Every change first asks PendingContent for the kept texts and turns
 * to the tile only when there are none, so a tile made later starts with the newest texts. Row
 * numbers match the records' positions, which is why a null record still gets a row. The signals
 * report those same numbers.
 */
#include "tv_guide_icon_list.h"

#include "channel_display_texts.h"
#include "guide_tile_widget.h"
#include "list_item_factories.h"
#include "list_rows.h"

namespace {

// What a tile shows, read from the record while the caller holds it.
struct TileTexts {
    QString logo;
    ChannelEventTexts events;
};

TileTexts ReadTileTexts(const ChannelsItem &record) {
    return {ChannelLogoText(&record, QString::fromLatin1(kDefaultListLogo)),
            ReadChannelEventTexts(record)};
}

// Leaves the logo alone, so UpdateItem can use it on a tile whose channel stays the same.
void ShowTileEventTexts(GuideTileWidget *tile, const ChannelEventTexts &texts) {
    tile->SetTitle(texts.title);
    tile->SetTime(texts.time);
    tile->SetProgress(texts.progress);
}

void ShowTile(GuideTileWidget *tile, const TileTexts &texts) {
    tile->SetLogo(texts.logo);
    ShowTileEventTexts(tile, texts.events);
}

// The tile of a row, when it is made.
GuideTileWidget *MadeTile(const QListWidget &list, int index) {
    QListWidgetItem *row = list.item(index);
    // An index out of range gives no item, and qobject_cast turns both a missing widget and one of
    // another type into null, so callers need just one check.
    return row != nullptr ? qobject_cast<GuideTileWidget *>(list.itemWidget(row)) : nullptr;
}

// Shows the texts on a row's tile, or keeps them for a tile still to be made.
void ShowRow(TvGuideIconList *list, int index, TileTexts texts) {
    // The kept texts are replaced whole, logo included, because after a refill the row may stand
    // for another channel.
    if (auto *kept = PendingContent<GuideTileWidget, TileTexts>(list, index)) {
        *kept = std::move(texts);
    } else if (GuideTileWidget *tile = MadeTile(*list, index)) {
        ShowTile(tile, texts);
    }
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
    if (record == nullptr) {
        AppendRow(this, nullptr);
        return;
    }
    AppendLaterMadeRow(this, CreateGuideTileWidget, ShowTile, ReadTileTexts(*record));
}

void TvGuideIconList::RefillItems(const QVector<ChannelsItem *> &records) {
    {
        const RowBatch batch(this);
        // Surplus rows go from the back, so the indexes still to be visited do not shift. With 5
        // rows and 3 records, rows 4 and 3 are removed. takeItem hands the item over to the
        // caller, hence the delete.
        for (int row = count() - 1; row >= records.size(); --row) {
            delete takeItem(row);
        }
        const int kept = count();
        for (int row = 0; row < kept; ++row) {
            ChannelsItem *record = records[row];
            // A null record fails this test even if its row is already empty, so reuse ends at the
            // first null record at the latest.
            if (record != nullptr && HasRowWidget(this, row)) {
                ShowRow(this, row, ReadTileTexts(*record));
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
    // Reused rows would otherwise keep the old current row, selection and scroll position, which a
    // newly filled list does not have.
    setCurrentItem(nullptr);
    clearSelection();
    scrollToTop();
}

void TvGuideIconList::UpdateItem(int index, ChannelsItem *record) {
    if (record == nullptr) {
        return;
    }
    const ChannelEventTexts texts = ReadChannelEventTexts(*record);
    if (auto *kept = PendingContent<GuideTileWidget, TileTexts>(this, index)) {
        // Only the event texts are replaced; the logo read when the row was added or refilled
        // stays for the tile to come.
        kept->events = texts;
    } else if (GuideTileWidget *tile = MadeTile(*this, index)) {
        ShowTileEventTexts(tile, texts);
    }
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
