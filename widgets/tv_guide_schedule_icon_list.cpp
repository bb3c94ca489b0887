/*
 * Keeps one schedule row widget per channel and edits its cells through the ScheduleRowWidget
 * interface. The counting operations share RepeatOnRow, which finds the widget once and runs a
 * small step on it. Signals from the rows carry no channel index, so the slots recover it through
 * SenderRow before passing them on. Hover moves decide which row shows its scroll bar, and the
 * positions sent out are global, so receivers need not know this list's coordinates.
 */
#include "tv_guide_schedule_icon_list.h"

#include "column_scroll_range.h"
#include "epg_programs_list_data_base.h"
#include "list_item_factories.h"
#include "list_rows.h"
#include "play_list_entry.h"
#include "schedule_row_widget.h"

#include <QHoverEvent>

namespace {

// The row under the pointer is looked for this far left of it, on the
// list's first line of pixels.
constexpr int kHoverOffsetX = 70;

} // namespace

TvGuideScheduleIconList::TvGuideScheduleIconList(QWidget *parent) : ItemWidgetList(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // The row under the pointer follows the pointer's hover moves.
    setAttribute(Qt::WA_Hover);
}

void TvGuideScheduleIconList::AddBlankEvent(ScheduleRowWidget *row, bool atFront) {
    // The braces zero the fields not set below. The entry lives on the stack and its texts are
    // released at the end, so the row must take what it needs during the call.
    EpgEventEntry blank{};
    blank.title = CopyText(" ");
    blank.timeText = CopyText(" ");
    if (atFront) {
        row->InsertEvent(0, &blank);
    } else {
        row->AddEvent(&blank);
    }
    ReleaseText(blank.title);
    ReleaseText(blank.timeText);
}

void TvGuideScheduleIconList::AddEventsOrBlank(ScheduleRowWidget *row,
                                               const QList<EpgEventEntry *> &events) {
    if (events.isEmpty()) {
        AddBlankEvent(row, false);
        return;
    }
    for (EpgEventEntry *event : events) {
        row->AddEvent(event);
    }
}

void TvGuideScheduleIconList::AddRow(QList<EpgEventEntry *> &events) {
    ScheduleRowWidget *row = CreateScheduleRowWidget(this);
    // The lambda refers to the caller's list rather than copying it, so it must not be run after
    // that list is gone.
    AppendFilledRow(this, row,
                    [&events](ScheduleRowWidget *widget) { AddEventsOrBlank(widget, events); });
    if (row == nullptr) {
        return;
    }
    // Connected after the append call, and only for a row that was really created.
    connect(row, &ScheduleRowWidget::ItemClickedSig, this,
            &TvGuideScheduleIconList::IconListItemClicked);
    connect(row, &ScheduleRowWidget::onScrollBarValueChangedSig, this,
            &TvGuideScheduleIconList::onScrollBarValueChangedSot);
}

int TvGuideScheduleIconList::RepeatOnRow(int row, int count,
                                         const std::function<void(ScheduleRowWidget *)> &step) {
    ScheduleRowWidget *widget = RowWidget(row);
    if (widget == nullptr) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        step(widget);
    }
    // The count comes back as asked; how many cells the row really held is not checked here.
    return count;
}

int TvGuideScheduleIconList::PrependBlankEvents(int row, int count) {
    // Inserting at the front shifts the existing cells: after a count of 2, the old cell 0 is cell
    // 2.
    return RepeatOnRow(row, count, [](ScheduleRowWidget *widget) { AddBlankEvent(widget, true); });
}

int TvGuideScheduleIconList::AppendBlankEvents(int row, int count) {
    return RepeatOnRow(row, count, [](ScheduleRowWidget *widget) { AddBlankEvent(widget, false); });
}

int TvGuideScheduleIconList::RemoveFirstEvents(int row, int count) {
    // Position 0 is right for every step, because the remaining cells move up: a count of 2 on
    // cells A, B, C takes A, then B.
    return RepeatOnRow(row, count, [](ScheduleRowWidget *widget) { widget->RemoveEvent(0); });
}

int TvGuideScheduleIconList::RemoveLastEvents(int row, int count) {
    return RepeatOnRow(row, count, [](ScheduleRowWidget *widget) { widget->RemoveLastEvent(); });
}

void TvGuideScheduleIconList::SetRowEvents(int row, QList<EpgEventEntry *> events) {
    ScheduleRowWidget *widget = RowWidget(row);
    if (widget == nullptr) {
        return;
    }
    // Without clearing first, the new events would be added behind the old ones.
    widget->Clear();
    AddEventsOrBlank(widget, events);
}

void TvGuideScheduleIconList::IconListItemClicked(int IconListItemIndex) {
    // SenderRow relies on sender(), which is set only while a signal is calling the slot. Called
    // directly, this slot finds no row and emits nothing.
    const int row = SenderRow();
    if (row >= 0) {
        emit IconListItemClickedSig(row, IconListItemIndex);
    }
}

void TvGuideScheduleIconList::onScrollBarValueChangedSot(int value) {
    const int row = SenderRow();
    if (row < 0) {
        return;
    }
    // The reported point lies 70 pixels right of the row's left edge, at half its height: a row at
    // x 140, y 0 and 600 high gives (210, 300) before the change to global coordinates.
    const QRect rowRect = visualItemRect(item(row));
    emit IconListItemScrollBarValueChangedSig(
        viewport()->mapToGlobal(
            QPoint(rowRect.x() + kHoverOffsetX, rowRect.y() + rowRect.height() / 2)),
        value);
}

bool TvGuideScheduleIconList::event(QEvent *event) {
    // The base class handles every event first, whatever its type; only hover moves get further
    // work.
    QListWidget::event(event);
    if (event->type() != QEvent::HoverMove) {
        return false;
    }
    const QPoint pointer = static_cast<QHoverEvent *>(event)->pos();
    // The pointer's y plays no part: at (200, 340) the item looked up is the one at (130, 1).
    QListWidgetItem *hovered = itemAt(QPoint(pointer.x() - kHoverOffsetX, 1));
    ScheduleRowWidget *hoveredRow =
        hovered != nullptr ? qobject_cast<ScheduleRowWidget *>(itemWidget(hovered)) : nullptr;
    if (hoveredRow != nullptr) {
        hoveredRow->ShowScrollBar();
        const QRect rowRect = visualItemRect(hovered);
        emit IconListItemHoverSig(row(hovered), viewport()->mapToGlobal(QPoint(
                                                    rowRect.x() + kHoverOffsetX, rowRect.y())));
    }
    // Hides the bars of the other rows, so at most the hovered row keeps one. When no row was
    // found, hoveredRow is null and every row's bar is hidden.
    for (int i = 0; i < count(); ++i) {
        ScheduleRowWidget *other = RowWidget(i);
        if (other != nullptr && other != hoveredRow) {
            other->HideScrollBar();
        }
    }
    return false;
}

void TvGuideScheduleIconList::wheelEvent(QWheelEvent *) {}

ScheduleRowWidget *TvGuideScheduleIconList::RowWidget(int row) const {
    QListWidgetItem *rowItem = item(row);
    return rowItem != nullptr ? qobject_cast<ScheduleRowWidget *>(itemWidget(rowItem)) : nullptr;
}

int TvGuideScheduleIconList::SenderRow() const {
    // Compares widgets instead of storing an index in the row, so the result stays right when rows
    // are added or removed before it.
    QObject *origin = sender();
    for (int i = 0; i < count(); ++i) {
        // The null test matters: an item without a widget also yields null and would otherwise
        // match a missing sender.
        if (origin != nullptr && itemWidget(item(i)) == origin) {
            return i;
        }
    }
    return -1;
}

void TvGuideScheduleIconList::updateGeometries() {
    // The base class works out the range first; adjusting it earlier would be overwritten.
    ItemWidgetList::updateGeometries();
    EndScrollRangeOnColumnEdge(this);
}
