/*
 * Shows channel records as row widgets in a list and lets the user drag a row to another place.
 * AddItems makes the rows, while UpdateItem and RefillItems change existing ones. Texts for a row
 * out of view wait in heldRows_ until a scroll, a resize or a geometry update brings the row into
 * view. A left press stores the item and row that a drag starts from; startDrag runs the drag, and
 * dropEvent works out the end row and reports both rows by signal.
 */
#include "play_list_view.h"

#include "channel_display_texts.h"
#include "list_item_factories.h"
#include "play_list_entry.h"
#include "play_list_row_widget.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {

constexpr int kEdgeBand = 50;
constexpr int kScrollStepMs = 100;

// The selector names the row's object, so the labels inside the row do not get the border and
// background as well.
const char kDraggedRowSheet[] = "QWidget#PlayListItem{background-color: rgba(255,255,255,102);}";
const char kDropAboveSheet[] = "QWidget#PlayListItem{border-top: 1px solid white;"
                               "background-color: rgba(255,255,255,102);}";
const char kDropBelowSheet[] = "QWidget#PlayListItem{border-bottom: 1px solid white;"
                               "background-color: rgba(255,255,255,102);}";
// Set on a row once the drag has given it a sheet of its own.
const char kDragMarkProperty[] = "tavelloDragSheet";

void ShowEventTexts(PlayListRowWidget *row, const ChannelEventTexts &texts) {
    row->SetTitle(texts.title);
    row->SetTime(texts.time);
    row->SetProgress(texts.progress);
}

// A proposed copy or a drag with only the right button: not a move of a
// row.
bool IsNotARowMove(const QDropEvent *event) {
    return event->proposedAction() == Qt::CopyAction ||
           event->mouseButtons() == Qt::MouseButtons(Qt::RightButton);
}

} // namespace

PlayListView::PlayListView(QWidget *parent)
    : QListWidget(parent), scrollUpTimer_(new QTimer(this)), scrollDownTimer_(new QTimer(this)) {
    SetDragDropEnabled(true);
    setMouseTracking(true);
    // The edge scrolling follows the pointer's hover moves.
    setAttribute(Qt::WA_Hover);
    connect(this, &QListWidget::itemClicked, this, &PlayListView::ChannelsItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this, &PlayListView::ChannelsItemDoubleClicked);
    connect(scrollUpTimer_, &QTimer::timeout, this, &PlayListView::ScrollUp);
    connect(scrollDownTimer_, &QTimer::timeout, this, &PlayListView::ScroDown);
}

void PlayListView::SetDragDropEnabled(bool enabled) {
    setDragDropMode(enabled ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDragEnabled(enabled);
    setAcceptDrops(enabled);
    setDropIndicatorShown(enabled);
}

void PlayListView::AddItem(ChannelsItem *record) {
    AddItems({record});
}

void PlayListView::AddItems(const QVector<ChannelsItem *> &records) {
    // Each row is made and filled while it is hidden; its list item takes
    // the row's size as made.
    QVector<PlayListRowWidget *> rows;
    QVector<QSize> sizes;
    rows.reserve(records.size());
    sizes.reserve(records.size());
    for (ChannelsItem *record : records) {
        PlayListRowWidget *row = record != nullptr ? CreatePlayListRowWidget(this) : nullptr;
        sizes.append(row != nullptr ? row->size() : QSize());
        if (row != nullptr) {
            row->SetLogo(ChannelLogoText(record, QString::fromLatin1(kDefaultListLogo)));
            ShowEventTexts(row, ReadChannelEventTexts(*record));
        }
        // A null row keeps its place, so that rows[i] always belongs to list item first + i. With
        // 5 items in the list and the second of 3 records null, item 6 stays empty.
        rows.append(row);
    }
    // The list items go in before any of their rows: a shown list lays out
    // its item widgets again on every insertion, so inserting items while
    // the new rows are not item widgets yet, then binding the rows, lays
    // them out once.
    const int first = count();
    for (int i = 0; i < rows.size(); ++i) {
        auto *listItem = new QListWidgetItem(this);
        if (rows[i] != nullptr) {
            listItem->setSizeHint(sizes[i]);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i] == nullptr) {
            continue;
        }
        setItemWidget(item(first + i), rows[i]);
        // The list takes the fixed width of its rows; if they differ, the last one bound decides.
        setMinimumWidth(sizes[i].width());
        setMaximumWidth(sizes[i].width());
    }
}

// An index out of range, an empty list item and a null record all leave the list as it is.
void PlayListView::UpdateItem(int index, ChannelsItem *record) {
    PlayListRowWidget *row = RowWidget(item(index));
    if (row == nullptr || record == nullptr) {
        return;
    }
    ShowOrHoldTexts(row, ReadChannelEventTexts(*record));
}

// Texts that come while others are still waiting replace them, so a row that comes into view shows
// only the latest.
void PlayListView::ShowOrHoldTexts(PlayListRowWidget *row, ChannelEventTexts texts) {
    if (HeldRow *held = HoldOutOfView(row)) {
        held->texts = std::move(texts);
        held->textsWaiting = true;
        return;
    }
    ShowEventTexts(row, texts);
}

// Reuses the leading rows and makes only the rest again. With 5 plain rows and 3 records, rows 4
// and 3 are removed and three are filled anew; if row 1 wears a drag sheet, only row 0 is kept and
// two rows are made.
void PlayListView::RefillItems(const QVector<ChannelsItem *> &records) {
    int kept = 0;
    for (; kept < records.size() && kept < count(); ++kept) {
        const PlayListRowWidget *row = RowWidget(item(kept));
        // From the first row whose kind changes (row or empty item) or that
        // wears the drag's look on, the rows are made again.
        if (row == nullptr || records[kept] == nullptr ||
            row->property(kDragMarkProperty).toBool()) {
            break;
        }
    }
    // Taken from the end, so that the indexes of the kept rows do not shift.
    while (count() > kept) {
        RemoveItem(count() - 1);
    }
    // The pressed item may be a kept row that is about to show another record, so the press must
    // not lead to a drag of it.
    pressedItem_ = nullptr;
    setCurrentItem(nullptr);
    clearSelection();
    // At the top before the rows are filled, so that the rows out of view
    // are those of the new list's first look.
    scrollToTop();
    // No null checks are needed here: the first loop stopped at the first row without a widget and
    // at the first null record.
    for (int i = 0; i < kept; ++i) {
        PlayListRowWidget *row = RowWidget(item(i));
        // The logo is set at once even on a held row; its layout catches up when the row comes
        // into view.
        row->SetLogo(ChannelLogoText(records[i], QString::fromLatin1(kDefaultListLogo)));
        ShowOrHoldTexts(row, ReadChannelEventTexts(*records[i]));
    }
    AddItems(records.mid(kept));
}

// Returns the row's entry in heldRows_, making one if the row may be held, or null when the caller
// must show the texts at once. The pointer leads into the container, so use it before heldRows_
// changes again.
PlayListView::HeldRow *PlayListView::HoldOutOfView(PlayListRowWidget *row) {
    const auto found = heldRows_.find(row);
    // An entry counts only while its own row still matches the key. Otherwise it is reset below,
    // so that texts left in it do not pass to this row.
    if (found != heldRows_.end() && found->row == row) {
        return &*found;
    }
    QLayout *layout = row->layout();
    // A hidden list lays nothing out until it is shown; a row in view is
    // laid out as it changes.
    if (layout == nullptr || !layout->isEnabled() || !isVisible() ||
        row->geometry().intersects(viewport()->rect())) {
        return nullptr;
    }
    // LayOutRowsInView undoes both this and the disabled updates; a row held without an entry
    // would stay frozen.
    layout->setEnabled(false);
    // Nor is it painted: the window would still sort out every dirty
    // label against all the rows above it to find nothing to paint.
    row->setUpdatesEnabled(false);
    HeldRow &held = heldRows_[row];
    held = HeldRow();
    held.row = row;
    return &held;
}

// Releases each held row that has come into view and drops entries whose row is null. It must run
// after anything that moves rows or the viewport, hence the calls from the three overrides below.
void PlayListView::LayOutRowsInView() {
    const QRect shown = viewport()->rect();
    for (auto held = heldRows_.begin(); held != heldRows_.end();) {
        PlayListRowWidget *row = held->row;
        if (row != nullptr && !row->geometry().intersects(shown)) {
            ++held;
            continue;
        }
        if (row != nullptr) {
            // The texts go in while layout and painting are still off, so the row is laid out
            // once, by activate(), and painted only in its final state.
            if (held->textsWaiting) {
                ShowEventTexts(row, held->texts);
            }
            row->layout()->setEnabled(true);
            row->layout()->activate();
            row->setUpdatesEnabled(true);
        }
        // erase() returns the next entry, so only the branch that keeps a row advances the
        // iterator itself.
        held = heldRows_.erase(held);
    }
}

void PlayListView::scrollContentsBy(int dx, int dy) {
    // The base class moves the row widgets first; tested before that, their geometry would still
    // be the old one.
    QListWidget::scrollContentsBy(dx, dy);
    LayOutRowsInView();
}

void PlayListView::resizeEvent(QResizeEvent *event) {
    QListWidget::resizeEvent(event);
    LayOutRowsInView();
}

// The item view places its item widgets here, so rows can come into view without any scroll or
// resize.
void PlayListView::updateEditorGeometries() {
    QListWidget::updateEditorGeometries();
    LayOutRowsInView();
}

// Goes through RemoveItem so that pressedItem_ is forgotten together with its item.
void PlayListView::ClearItems() {
    const int rows = count();
    for (int i = 0; i < rows; ++i) {
        RemoveItem(0);
    }
}

void PlayListView::RemoveItem(int index) {
    // takeItem() passes ownership to this method and returns null for an index out of range, in
    // which case nothing happens.
    QListWidgetItem *removed = takeItem(index);
    // Without this, startDrag would use a pointer to a deleted item.
    if (removed != nullptr && removed == pressedItem_) {
        pressedItem_ = nullptr;
    }
    delete removed;
}

void PlayListView::SelectItem(const int &index) {
    QListWidgetItem *row = item(index);
    if (row == nullptr) {
        return;
    }
    row->setSelected(true);
    setCurrentItem(row);
}

// Works out the row reported as the end of a move; a negative target means a drop on no row and
// gives the last one. With 5 rows, a drag from 1 to 3 gives 2, from 3 to 1 also gives 2, from 2 to
// 2 gives 2, and a drop below the rows gives 4.
int PlayListView::DropRow(int startRow, int targetRow, int count) {
    if (targetRow < 0) {
        return count - 1;
    }
    if (targetRow == startRow) {
        return targetRow;
    }
    return startRow < targetRow ? targetRow - 1 : targetRow + 1;
}

void PlayListView::ChannelsItemClicked(QListWidgetItem *item) {
    emit ChannelsItemClickedSig(row(item));
}

void PlayListView::ChannelsItemDoubleClicked(QListWidgetItem *item) {
    emit ChannelsItemDoubleClickedSig(row(item));
}

// Each tick looks up the row now under the pointer and brings the one above it into view, so the
// scroll can go on while the pointer rests.
void PlayListView::ScrollUp() {
    // hoverPoint_ is in the list's coordinates, but itemAt() expects the viewport's.
    QListWidgetItem *hovered = itemAt(viewport()->mapFrom(this, hoverPoint_));
    if (hovered == nullptr) {
        return;
    }
    const int hoveredRow = row(hovered);
    if (hoveredRow > 0) {
        scrollToItem(item(hoveredRow - 1), QAbstractItemView::EnsureVisible);
    } else {
        scrollToTop();
    }
}

// The mirror of ScrollUp: brings the row below the hovered one into view, or goes to the very end
// from the last row.
void PlayListView::ScroDown() {
    QListWidgetItem *hovered = itemAt(viewport()->mapFrom(this, hoverPoint_));
    if (hovered == nullptr) {
        return;
    }
    const int hoveredRow = row(hovered);
    if (hoveredRow < count() - 1) {
        scrollToItem(item(hoveredRow + 1), QAbstractItemView::EnsureVisible);
    } else {
        scrollToBottom();
    }
}

bool PlayListView::event(QEvent *event) {
    // The result is dropped on purpose: keys go on to the parents (the
    // main window's channel keys).
    QListWidget::event(event);
    if (event->type() == QEvent::HoverMove) {
        hoverPoint_ = static_cast<QHoverEvent *>(event)->pos();
        const int topDistance = hoverPoint_.y() - rect().top();
        const int bottomDistance = height() - hoverPoint_.y();
        // In a list 400 high, y 20 scrolls up, y 380 scrolls down and y 200 stops both timers.
        // Where the bands overlap in a low list, the top one wins. start() restarts a running
        // timer, so each further move within a band puts the next step off by the full interval.
        if (topDistance > 0 && topDistance < kEdgeBand) {
            scrollUpTimer_->start(kScrollStepMs);
        } else if (bottomDistance > 0 && bottomDistance < kEdgeBand) {
            scrollDownTimer_->start(kScrollStepMs);
        } else {
            StopScrollTimers();
        }
    } else if (event->type() == QEvent::HoverLeave) {
        StopScrollTimers();
    }
    return false;
}

void PlayListView::mousePressEvent(QMouseEvent *event) {
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressPosition_ = event->pos();
    currentPosition_ = event->pos();
    // A press beside the rows stores null, and startDrag then does nothing; startRow_ keeps its
    // old value but is not needed without a drag.
    pressedItem_ = itemAt(event->pos());
    if (pressedItem_ != nullptr) {
        startRow_ = row(pressedItem_);
    }
}

void PlayListView::mouseReleaseEvent(QMouseEvent *event) {
    QListView::mouseReleaseEvent(event);
    currentPosition_ = event->pos();
    pressPosition_ = currentPosition_;
    pressedItem_ = nullptr;
}

void PlayListView::mouseMoveEvent(QMouseEvent *event) {
    // Moves shorter than the platform's drag distance do not reach the base class, so a slightly
    // shaky click starts no drag.
    if ((event->pos() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    QListView::mouseMoveEvent(event);
    currentPosition_ = event->pos();
}

// Replaces the base class's drag with one that carries empty mime data: the drop is recognised by
// its source widget and the row by startRow_. A pressed item without a row widget is not dragged.
void PlayListView::startDrag(Qt::DropActions) {
    PlayListRowWidget *dragged = RowWidget(pressedItem_);
    if (dragged == nullptr) {
        return;
    }
    // Before grab(), so that the dragged picture shows the highlight too.
    MarkForDrag(dragged, kDraggedRowSheet);
    const QRect rowRect = visualItemRect(pressedItem_);
    auto *drag = new QDrag(this);
    drag->setMimeData(new QMimeData());
    drag->setPixmap(dragged->grab());
    // The press relative to the row: a press at (40, 130) on a row that starts at (0, 120) gives
    // (40, 10), which keeps the picture under the pointer where it was gripped.
    drag->setHotSpot(pressPosition_ - rowRect.topLeft());
    // Returns only when the drag is over. A drop on this list emits its signal in the meantime and
    // a slot may rebuild the rows, so the dragged pointer must not be used afterwards.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // Wherever the drag ended, the press is over: a later plain move must
    // not start another drag.
    pressedItem_ = nullptr;
}

// Qt::IgnoreAction is 0, so the list's model has no drop action to carry out itself; dropEvent
// reports the move instead.
Qt::DropActions PlayListView::supportedDropActions() const {
    return Qt::IgnoreAction;
}

// Enter and Return count as a click on the current row, which is -1 when there is none. Other key
// releases do nothing here.
void PlayListView::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        emit ChannelsItemClickedSig(currentRow());
    }
}

void PlayListView::dragEnterEvent(QDragEnterEvent *event) {
    QAbstractItemView::dragEnterEvent(event);
    // The mime data is empty, so the list's own drag is accepted by its source rather than by its
    // content.
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void PlayListView::dragMoveEvent(QDragMoveEvent *event) {
    if (IsNotARowMove(event)) {
        event->ignore();
        return;
    }
    QListView::dragMoveEvent(event);
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    QListWidgetItem *target = itemAt(event->pos());
    if (PlayListRowWidget *targetRow = RowWidget(target)) {
        const QRect targetRect = visualItemRect(target);
        // On a row from y 120 with height 60, a pointer at 145 is 25 down, less than 30, and marks
        // the top border; from 150 on it marks the bottom one.
        const bool upperHalf = event->pos().y() - targetRect.top() < targetRect.height() / 2;
        MarkForDrag(targetRow, upperHalf ? kDropAboveSheet : kDropBelowSheet);
    }
    viewport()->update();
}

void PlayListView::dropEvent(QDropEvent *event) {
    if (IsNotARowMove(event)) {
        event->ignore();
        return;
    }
    QListWidget::dropEvent(event);
    if (event->source() != this) {
        return;
    }
    if (event->dropAction() == Qt::CopyAction) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    currentPosition_ = event->pos();
    pressPosition_ = currentPosition_;
    QListWidgetItem *target = itemAt(event->pos());
    // A drop on no item goes in as -1, which DropRow turns into the last row.
    endRow_ = DropRow(startRow_, target != nullptr ? row(target) : -1, count());
    // Cleared before the signal, so that slots that change the list find no press in progress.
    pressedItem_ = nullptr;
    emit ChannelsItemMoveSig(startRow_, endRow_);
}

// Null for a null item, for an item without a widget and for a widget of another type, so callers
// can pass the result of item() or itemAt() unchecked.
PlayListRowWidget *PlayListView::RowWidget(QListWidgetItem *listItem) const {
    return listItem != nullptr ? qobject_cast<PlayListRowWidget *>(itemWidget(listItem)) : nullptr;
}

// Nothing here takes the sheet off again. The property makes RefillItems replace the row, and
// those after it, with new ones instead of keeping it.
void PlayListView::MarkForDrag(PlayListRowWidget *row, const char *sheet) {
    row->setStyleSheet(QString::fromLatin1(sheet));
    row->setProperty(kDragMarkProperty, true);
}

void PlayListView::StopScrollTimers() {
    if (scrollUpTimer_->isActive()) {
        scrollUpTimer_->stop();
    }
    if (scrollDownTimer_->isActive()) {
        scrollDownTimer_->stop();
    }
}
