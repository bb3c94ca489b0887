#include "recording_items.h"

#include "epg_programs_list_data_base.h"
#include "skin_path.h"
#include "tv_guide_schedule_icon_item_list.h"

#include "runtime/sm_heap.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

bool HasText(const char *text) {
    return text != nullptr && text[0] != '\0';
}

// The cell keeps only this text, not the event, which must not be null here.
QString CellText(const EpgEventEntry *event) {
    return QString::fromLatin1(event->timeText) + QStringLiteral(" ") +
           QString::fromLatin1(event->title);
}

// A path into the skin folder stands for a picture, as in the real items.
QString ShownLogoText(const QString &logo) {
    // Complements the probe's showsPicture: a logo holding the skin marker gives empty text and a
    // picture, while "Das Erste HD" gives that text and no picture.
    return logo.contains(SkinMarker()) ? QString() : logo;
}

} // namespace

RecordingPlayListRow::RecordingPlayListRow(QWidget *parent) : PlayListRowWidget(parent) {
    setObjectName(QStringLiteral("PlayListItem"));
    // The fixed size keeps row positions independent of the texts a case sets.
    setFixedSize(300, 60);
}

RecordingGuideTile::RecordingGuideTile(QWidget *parent) : GuideTileWidget(parent) {
    setFixedSize(200, 120);
}

// Frees only the tile's own copy. Texts handed out by GetItemInfo belong to the caller's record
// and live on.
RecordingGuideTile::~RecordingGuideTile() {
    FreeChannelsItem(keptRecord_);
}

// Drops the old copy and key first, so that an incomplete record leaves the tile empty instead of
// showing stale data. A record counts as complete only if the logo, event name and both time texts
// are non-empty and the duration and both times are non-zero. A record without a logo, for
// instance, keeps nothing.
void RecordingGuideTile::SetItemInfo(ServiceKey key, ChannelsItem *record) {
    FreeChannelsItem(keptRecord_);
    keptRecord_ = nullptr;
    keptKey_ = ServiceKey{};
    if (record == nullptr || !HasText(record->logPicData) || !HasText(record->eventName) ||
        !HasText(record->startTimeChr) || !HasText(record->endTimeChr) || record->duration == 0 ||
        record->endTime == 0 || record->startTime == 0) {
        return;
    }
    keptRecord_ = CopyChannelsItem(*record);
    // The key is stored only along with a copy, so a failed copy leaves both empty.
    if (keptRecord_ != nullptr) {
        keptKey_ = key;
    }
}

// Has three outcomes: with nothing kept, or a null argument, the caller's buffers stay as they
// were; if copying fails they are cleared; otherwise they get the key and fresh texts. The old
// content of the record is overwritten, not freed, so the caller must release earlier texts first.
void RecordingGuideTile::GetItemInfo(ServiceKey *key, ChannelsItem *record) {
    if (keptRecord_ == nullptr || key == nullptr || record == nullptr) {
        return;
    }
    *key = ServiceKey{};
    *record = ChannelsItem{};
    ChannelsItem *copy = CopyChannelsItem(*keptRecord_);
    if (copy == nullptr) {
        return;
    }
    *key = keptKey_;
    *record = *copy;
    // Frees just the struct. FreeChannelsItem would also free the texts that the caller's record
    // now points to.
    SM_Free(copy); // the texts now belong to the caller's record
}

RecordingLogoTile::RecordingLogoTile(QWidget *parent) : LogoTileWidget(parent) {
    setFixedSize(160, 90);
}

// The cell list is a child of the row, so Qt deletes it with the row. Its cell clicks and vertical
// scroll movements are passed on signal to signal, so whoever listens to the row needs no access
// to the cells.
RecordingScheduleRow::RecordingScheduleRow(QWidget *parent)
    : ScheduleRowWidget(parent), cells_(new TvGuideScheduleIconItemList(this)) {
    setFixedSize(600, 80);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cells_);
    cells_->setFlow(QListView::LeftToRight);
    connect(cells_, &TvGuideScheduleIconItemList::IconItemListItemClickedSig, this,
            &ScheduleRowWidget::ItemClickedSig);
    connect(cells_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ScheduleRowWidget::onScrollBarValueChangedSig);
}

void RecordingScheduleRow::AddEvent(EpgEventEntry *event) {
    cells_->addItem(CellText(event));
}

void RecordingScheduleRow::InsertEvent(int position, EpgEventEntry *event) {
    cells_->insertItem(position, CellText(event));
}

void RecordingScheduleRow::RemoveEvent(int position) {
    // takeItem gives up ownership, so the item must be deleted here. For a position out of range
    // it returns null, and deleting that does nothing.
    delete cells_->takeItem(position);
}

void RecordingScheduleRow::RemoveLastEvent() {
    // In an empty row the index is -1, for which takeItem returns null, so nothing happens.
    delete cells_->takeItem(cells_->count() - 1);
}

void RecordingScheduleRow::Clear() {
    cells_->clear();
}

void RecordingScheduleRow::ShowScrollBar() {
    cells_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void RecordingScheduleRow::HideScrollBar() {
    cells_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Each factory passes on the parent it is given, so Qt's parent ownership applies to the new
// widget.
ListItemFactories RecordingItemFactories() {
    ListItemFactories factories;
    factories.playListRow = [](QWidget *parent) -> PlayListRowWidget * {
        return new RecordingPlayListRow(parent);
    };
    factories.guideTile = [](QWidget *parent) -> GuideTileWidget * {
        return new RecordingGuideTile(parent);
    };
    factories.logoTile = [](QWidget *parent) -> LogoTileWidget * {
        return new RecordingLogoTile(parent);
    };
    factories.scheduleRow = [](QWidget *parent) -> ScheduleRowWidget * {
        return new RecordingScheduleRow(parent);
    };
    return factories;
}

// Every function relies on qobject_cast, which gives null for a null pointer or another type, so
// it can be asked about any widget. Unknown widgets yield an empty string, false or -1.
ListItemProbe RecordingItemProbe() {
    ListItemProbe probe;
    probe.logoText = [](QWidget *item) -> QString {
        if (auto *row = qobject_cast<RecordingPlayListRow *>(item)) {
            return ShownLogoText(row->logo);
        }
        if (auto *tile = qobject_cast<RecordingGuideTile *>(item)) {
            return ShownLogoText(tile->logo);
        }
        if (auto *logo = qobject_cast<RecordingLogoTile *>(item)) {
            return ShownLogoText(logo->logo);
        }
        return QString();
    };
    probe.showsPicture = [](QWidget *item) -> bool {
        QString logo;
        if (auto *row = qobject_cast<RecordingPlayListRow *>(item)) {
            logo = row->logo;
        } else if (auto *tile = qobject_cast<RecordingGuideTile *>(item)) {
            logo = tile->logo;
        } else if (auto *logoTile = qobject_cast<RecordingLogoTile *>(item)) {
            logo = logoTile->logo;
        }
        return logo.contains(SkinMarker());
    };
    probe.title = [](QWidget *item) -> QString {
        if (auto *row = qobject_cast<RecordingPlayListRow *>(item)) {
            return row->title;
        }
        // Logo tiles have no title, time or progress, so they end up at the fallback here and in
        // the next two functions.
        auto *tile = qobject_cast<RecordingGuideTile *>(item);
        return tile != nullptr ? tile->title : QString();
    };
    probe.time = [](QWidget *item) -> QString {
        if (auto *row = qobject_cast<RecordingPlayListRow *>(item)) {
            return row->time;
        }
        auto *tile = qobject_cast<RecordingGuideTile *>(item);
        return tile != nullptr ? tile->time : QString();
    };
    probe.progress = [](QWidget *item) -> int {
        if (auto *row = qobject_cast<RecordingPlayListRow *>(item)) {
            return row->progress;
        }
        auto *tile = qobject_cast<RecordingGuideTile *>(item);
        // The fields also start at -1, so this value can mean a widget without progress or one
        // whose progress was never set.
        return tile != nullptr ? tile->progress : -1;
    };
    return probe;
}
