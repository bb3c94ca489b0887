/*
 * Keeps one day's columns of event cells lined up with a strip that shows, for each column, the
 * text of the cell under it. LayOutStrip derives from the page height where the strip sits and how
 * many blank cells pad each row. m_nLeadingBlanks then converts between cell indexes, which the
 * list uses, and event indexes, which the signals carry. Filling a row, scrolling a column and
 * resizing an open page end in UpdateTimeSlots, which reads the cells at StripMiddle, so the strip
 * must be in place first.
 */
#include "tv_guide_schedule_day_page_view.h"

#include "tv_guide_schedule_list_item.h"
#include "tv_guide_schedule_time_slot_view.h"

#include <QScrollBar>

namespace {

constexpr int kCell = TvGuideScheduleListItem::kCellHeight;
constexpr int kStripHeight = 40;
// A slot's box starts this far inside its row and is this wide.
constexpr int kSlotInset = 10;
constexpr int kSlotWidth = 230;
// The hover marks the slot at this distance right of the row's left edge.
constexpr int kHoverSlotOffset = 50;

} // namespace

TvGuideScheduleDayPageView::TvGuideScheduleDayPageView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    listWidget->hide();
    // The page starts as its bar alone, with the list and the strip hidden.
    setMinimumHeight(BarHeight());
    setMaximumHeight(BarHeight());
    m_pTimeSlotView = new TvGuideScheduleTimeSlotView(this);
    m_pTimeSlotView->setMinimumHeight(kStripHeight);
    m_pTimeSlotView->setMaximumHeight(kStripHeight);
    m_pTimeSlotView->hide();
    connect(PageBar, &QPushButton::clicked, this, &TvGuideScheduleDayPageView::PageBarClickedSlot);
    connect(listWidget, &TvGuideScheduleIconList::IconListItemClickedSig, this,
            &TvGuideScheduleDayPageView::ListItemClickedSlot);
    connect(listWidget, &TvGuideScheduleIconList::IconListItemScrollBarValueChangedSig, this,
            &TvGuideScheduleDayPageView::IconListItemScrollBarValueChangedSlot);
    connect(listWidget, &TvGuideScheduleIconList::IconListItemHoverSig, this,
            &TvGuideScheduleDayPageView::IconListItemHoverSlot);
}

int TvGuideScheduleDayPageView::BarHeight() const {
    // The bar is fixed in height; its geometry may not be laid out yet.
    return PageBar->maximumHeight();
}

void TvGuideScheduleDayPageView::SetBarText(const QString &text) {
    PageBar->setText(text);
}

void TvGuideScheduleDayPageView::SetDate(int year, int month, int day, int week) {
    m_nYear = year;
    m_nMonth = month;
    m_nDay = day;
    m_nWeek = week;
}

// Meant for the time before the first layout, while both blank counts are 0: the rows come without
// the page's padding, which LayOutStrip then adds to each.
void TvGuideScheduleDayPageView::AddBlankRows(int count) {
    for (int i = 0; i < count; ++i) {
        QList<EpgEventEntry *> none;
        listWidget->AddRow(none);
    }
}

// Null when the row is missing or its item carries no schedule widget, so callers test the result
// before they use it.
TvGuideScheduleListItem *TvGuideScheduleDayPageView::RowWidget(int row) const {
    QListWidgetItem *item = listWidget->item(row);
    return item != nullptr ? qobject_cast<TvGuideScheduleListItem *>(listWidget->itemWidget(item))
                           : nullptr;
}

int TvGuideScheduleDayPageView::RowLeft(int row) const {
    // The row widget may sit inside its item's rectangle (the style's item
    // margins): its own left edge counts.
    if (const TvGuideScheduleListItem *rowWidget = RowWidget(row)) {
        return rowWidget->mapTo(this, QPoint(0, 0)).x();
    }
    const QRect rect = listWidget->visualItemRect(listWidget->item(row));
    return listWidget->viewport()->mapTo(this, rect.topLeft()).x();
}

int TvGuideScheduleDayPageView::StripMiddle() const {
    return m_pTimeSlotView->y() + kStripHeight / 2;
}

void TvGuideScheduleDayPageView::FillRow(int row, QList<EpgEventEntry *> events) {
    // The cell under the strip is read before SetRowEvents replaces the cells. On a hidden page
    // the value stays -1, and no time slot is reported below.
    int before = -1;
    bool wasNow = false;
    TvGuideScheduleListItem *rowWidget = RowWidget(row);
    if (isVisible() && listWidget->isVisible() && rowWidget != nullptr) {
        const int left = RowLeft(row);
        before = rowWidget->CellIndexAt(mapToGlobal(QPoint(left, StripMiddle())));
        wasNow = m_pTimeSlotView->IsNowTimeSlotAt(QPoint(left + kHoverSlotOffset, 0));
    }
    listWidget->SetRowEvents(row, events);
    // The row gets back the recorded numbers of blanks, because LayOutStrip later changes each row
    // only by the difference from them.
    listWidget->PrependBlankEvents(row, m_nLeadingBlanks);
    listWidget->AppendBlankEvents(row, m_nTrailingBlanks);
    if (wasNow) {
        ScrollAllRowsToNow();
    } else if (before >= m_nLeadingBlanks) {
        // The signal counts events, not cells: with 4 leading blanks, cell 6 goes out as event 2.
        emit TimeSlotChangedSig(row, m_nYear, m_nMonth, m_nDay, m_nWeek, before - m_nLeadingBlanks);
    }
    UpdateTimeSlots();
}

void TvGuideScheduleDayPageView::ScrollRowToEvent(int row, int eventIndex) {
    if (TvGuideScheduleListItem *rowWidget = RowWidget(row)) {
        rowWidget->ScrollCellToTop(eventIndex);
    }
}

int TvGuideScheduleDayPageView::GetEventCount(int row) const {
    const TvGuideScheduleListItem *rowWidget = RowWidget(row);
    if (rowWidget == nullptr) {
        return 0;
    }
    const int cells = rowWidget->GetCellCount();
    // For example, 12 cells with 4 leading and 3 trailing blanks leave 5.
    const int blanks = m_nLeadingBlanks + m_nTrailingBlanks;
    return blanks < cells ? cells - blanks : cells;
}

int TvGuideScheduleDayPageView::MarkedRunningEvent(int row) const {
    const TvGuideScheduleListItem *rowWidget = RowWidget(row);
    const int cell = rowWidget != nullptr ? rowWidget->NowCellIndex(m_nLeadingBlanks) : -1;
    return cell >= 0 ? cell - m_nLeadingBlanks : -1;
}

void TvGuideScheduleDayPageView::ScrollToRow(int row) {
    if (QListWidgetItem *item = listWidget->item(row)) {
        // EnsureVisible leaves the list where it is when the row is already in full view.
        listWidget->scrollToItem(item, QAbstractItemView::EnsureVisible);
    }
}

void TvGuideScheduleDayPageView::SetScrollValue(int value) {
    listWidget->horizontalScrollBar()->setValue(value);
}

bool TvGuideScheduleDayPageView::IsOpen() const {
    // This asks for the list's own hidden flag, so an open page still counts as open while a
    // parent widget is hidden.
    return !listWidget->isHidden();
}

QSize TvGuideScheduleDayPageView::GetBarSize() const {
    return QSize(PageBar->width(), BarHeight());
}

void TvGuideScheduleDayPageView::Open() {
    listWidget->show();
    if (height() <= 2 * BarHeight()) {
        return;
    }
    LayOutStrip(true);
}

void TvGuideScheduleDayPageView::LayOutStrip(bool showStrip) {
    const int bar = BarHeight();
    const int area = height() - bar;
    const int cells = area / kCell;
    // Dividing before multiplying puts the strip's top on a cell boundary, so that one cell lies
    // exactly under it when a column is scrolled by whole cells. An area 9.5 cells high holds 9
    // whole cells: 4 above the strip, 1 under it and 4 below. An area 8.5 cells high gives 4 above
    // and 3 below.
    const int top = ((area / 2) / kCell) * kCell;
    const int lead = top / kCell;
    // A page less than one cell high below its bar keeps its cells.
    const int trail = qMax(0, cells - lead - 1);
    m_pTimeSlotView->setMinimumWidth(width());
    m_pTimeSlotView->setMaximumWidth(width());
    m_pTimeSlotView->move(0, bar + top);
    if (showStrip) {
        m_pTimeSlotView->show();
    }
    const int rowHeight = area - verticalLayout->spacing();
    for (int row = 0; row < listWidget->count(); ++row) {
        // Only the difference is added or taken away, which leaves the events in place: going from
        // 4 leading blanks to 6 prepends 2. This relies on every row already holding the recorded
        // counts.
        if (lead > m_nLeadingBlanks) {
            listWidget->PrependBlankEvents(row, lead - m_nLeadingBlanks);
        } else if (lead < m_nLeadingBlanks) {
            listWidget->RemoveFirstEvents(row, m_nLeadingBlanks - lead);
        }
        if (trail > m_nTrailingBlanks) {
            listWidget->AppendBlankEvents(row, trail - m_nTrailingBlanks);
        } else if (trail < m_nTrailingBlanks) {
            listWidget->RemoveLastEvents(row, m_nTrailingBlanks - trail);
        }
        // Every column reaches down past the strip. The row takes its new
        // height now, not at the list's next delayed layout, so that the
        // strip reads the cells that will be under it.
        QListWidgetItem *item = listWidget->item(row);
        item->setSizeHint(QSize(item->sizeHint().width(), rowHeight));
        if (QWidget *rowWidget = listWidget->itemWidget(item)) {
            rowWidget->resize(rowWidget->width(), rowHeight);
        }
    }
    // Stored only after the loop, since each row is compared with the old counts.
    m_nLeadingBlanks = lead;
    m_nTrailingBlanks = trail;
}

void TvGuideScheduleDayPageView::Close() {
    listWidget->hide();
    m_pTimeSlotView->hide();
}

void TvGuideScheduleDayPageView::UpdateTimeSlots() {
    QList<TimeSlotInfo> timeSlots;
    // Starts at the column on the list's left edge, which may be partly scrolled out. With no
    // column there, the strip is given an empty list and drops its old slots.
    QListWidgetItem *first = listWidget->itemAt(QPoint(0, BarHeight()));
    if (first != nullptr) {
        const int listLeft = listWidget->x();
        const int listWidth = listWidget->width();
        for (int row = listWidget->row(first); row < listWidget->count(); ++row) {
            const QRect rect = listWidget->visualItemRect(listWidget->item(row));
            const int left = RowLeft(row);
            const TvGuideScheduleListItem *rowWidget = RowWidget(row);
            TimeSlotInfo slot;
            // The strip lies at the page's x of 0, so a page x serves as a strip x too.
            slot.position = QPoint(left + kSlotInset, 0);
            slot.width = kSlotWidth;
            slot.height = kStripHeight;
            slot.text = rowWidget != nullptr
                            ? rowWidget->ItemTextAt(mapToGlobal(QPoint(left, StripMiddle())))
                            : QString::fromLatin1(kBlankCellText);
            timeSlots.append(slot);
            // Tested after the slot is added, so the columns just past the right edge get slots as
            // well. With the list at 0, 1000 wide, and columns of 250, the last slot belongs to
            // the column at 1250.
            if (rect.x() >= listLeft + listWidth + rect.width()) {
                break;
            }
        }
    }
    m_pTimeSlotView->SetTimeSlots(timeSlots);
}

void TvGuideScheduleDayPageView::ScrollAllRowsToNow() {
    for (int row = 0; row < listWidget->count(); ++row) {
        if (TvGuideScheduleListItem *rowWidget = RowWidget(row)) {
            rowWidget->ScrollToNow(m_nLeadingBlanks);
        }
    }
}

void TvGuideScheduleDayPageView::PageBarClickedSlot() {
    if (listWidget->isHidden()) {
        Open();
    } else {
        Close();
    }
    emit PageBarClickedSig(this);
}

void TvGuideScheduleDayPageView::ListItemClickedSlot(int ChannelIndex, int EventIndex) {
    // The list counts the leading blanks as cells, so a click on one of them has no event and is
    // dropped.
    if (EventIndex >= m_nLeadingBlanks) {
        emit ListItemClickedSig(ChannelIndex, m_nYear, m_nMonth, m_nDay, m_nWeek,
                                EventIndex - m_nLeadingBlanks);
    }
}

void TvGuideScheduleDayPageView::IconListItemScrollBarValueChangedSlot(QPoint pos, int) {
    const QPoint p = mapFromGlobal(pos);
    // The position arrives in global coordinates, while itemAt expects those of the viewport; the
    // column found there is the one whose time slot is reported.
    QListWidgetItem *item = listWidget->itemAt(listWidget->viewport()->mapFrom(this, p));
    TvGuideScheduleListItem *rowWidget =
        item != nullptr ? RowWidget(listWidget->row(item)) : nullptr;
    if (rowWidget != nullptr) {
        const int cell = rowWidget->CellIndexAt(mapToGlobal(QPoint(p.x(), StripMiddle())));
        if (cell >= m_nLeadingBlanks) {
            emit TimeSlotChangedSig(listWidget->row(item), m_nYear, m_nMonth, m_nDay, m_nWeek,
                                    cell - m_nLeadingBlanks);
        }
    }
    // Runs even when no column was found or a leading blank is under the strip, because the texts
    // there may have changed.
    UpdateTimeSlots();
}

void TvGuideScheduleDayPageView::IconListItemHoverSlot(int, QPoint pos) {
    // The shift moves a position at a column's left edge into its slot, which spans 10 to 240 from
    // that edge.
    m_pTimeSlotView->SelectTimeSlotAt(mapFromGlobal(pos) + QPoint(kHoverSlotOffset, 0));
}

void TvGuideScheduleDayPageView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A closed page has no cells on show to line up, so its resizing changes neither the blanks
    // nor the slots.
    if (!isVisible() || !listWidget->isVisible()) {
        return;
    }
    if (height() > 2 * BarHeight()) {
        // Passing false keeps the strip shown or hidden as it was; only its place and the rows'
        // padding follow the new height.
        LayOutStrip(false);
    }
    UpdateTimeSlots();
}

void TvGuideScheduleDayPageView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
}
