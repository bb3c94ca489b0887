/*
 * Keeps a channel's events as plain text cells in a QListWidget and reads them back by text and
 * index alone; no event pointer is kept. AddEvent writes the translated NOW mark into the text,
 * NowCellIndex later finds the running cell by that prefix, and ScrollToNow turns the index into a
 * scroll position. Screen points are resolved through the list's viewport. A flag set together
 * with the scroll bar policy decides whether scrolling is reported.
 */
#include "tv_guide_schedule_list_item.h"

#include "dvb_text.h"
#include "epg_programs_list_data_base.h"

#include "si/epg_time.h"

#include <QScrollBar>

// The time slot strip compares its texts with these exact characters to choose its placeholder, so
// a cell meant to be blank must carry the same text.
const char kBlankCellText[] = "   ";

TvGuideScheduleListItem::TvGuideScheduleListItem(QWidget *parent) : ScheduleRowWidget(parent) {
    setupUi(this);
    m_pScrollBar = ScheduleListWidget->verticalScrollBar();
    m_bScrollBarShown = false;
    HideScrollBar();
    connect(ScheduleListWidget, &TvGuideScheduleIconItemList::IconItemListItemClickedSig, this,
            &TvGuideScheduleListItem::ItemClickedSlot);
    connect(m_pScrollBar, &QScrollBar::valueChanged, this,
            &TvGuideScheduleListItem::onScrollBarValueChanged);
}

// The cell has no owner until the caller adds it to the list. Its width hint is the widget's width
// at this moment; a later resize does not change the hint.
QListWidgetItem *TvGuideScheduleListItem::NewCell(const QString &text) const {
    auto *cell = new QListWidgetItem(text);
    cell->setSizeHint(QSize(width(), kCellHeight));
    return cell;
}

void TvGuideScheduleListItem::AddEvent(EpgEventEntry *event) {
    if (event == nullptr) {
        return;
    }
    const QString title = DvbStringToQString(event->title);
    const QString time = QString::fromLatin1(event->timeText != nullptr ? event->timeText : "");
    const int64_t now = static_cast<int64_t>(EPG_GetCurrentTime());
    // Both bounds are strict: an event from 1000 to 2000 is not yet running at 1000, is running at
    // 1001 and no longer at 2000. The mark is fixed here and does not change as time passes.
    const bool running = event->startTime < now && now < event->endTime;
    const QString text =
        running ? tr("NOW") + QStringLiteral(" ") + title : time + QStringLiteral(" ") + title;
    ScheduleListWidget->addItem(NewCell(text));
}

void TvGuideScheduleListItem::InsertEvent(int row, EpgEventEntry *event) {
    if (event == nullptr) {
        return;
    }
    const QString time = QString::fromLatin1(event->timeText != nullptr ? event->timeText : "");
    ScheduleListWidget->insertItem(
        row, NewCell(time + QStringLiteral(" ") + DvbStringToQString(event->title)));
}

void TvGuideScheduleListItem::RemoveEvent(int row) {
    // takeItem hands ownership over, hence the delete. For a row outside the list it returns null,
    // so RemoveLastEvent on an empty list passes -1 and nothing happens.
    delete ScheduleListWidget->takeItem(row);
}

void TvGuideScheduleListItem::RemoveLastEvent() {
    RemoveEvent(ScheduleListWidget->count() - 1);
}

void TvGuideScheduleListItem::Clear() {
    // All cells at once: one model reset rather than a removal per cell.
    ScheduleListWidget->clear();
}

void TvGuideScheduleListItem::ShowScrollBar() {
    ScheduleListWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bScrollBarShown = true;
}

void TvGuideScheduleListItem::HideScrollBar() {
    ScheduleListWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bScrollBarShown = false;
}

int TvGuideScheduleListItem::GetCellCount() const {
    return ScheduleListWidget->count();
}

QString TvGuideScheduleListItem::ItemTextAt(const QPoint &globalPos) const {
    const QListWidgetItem *cell =
        ScheduleListWidget->itemAt(ScheduleListWidget->viewport()->mapFromGlobal(globalPos));
    return cell != nullptr ? cell->text() : QString::fromLatin1(kBlankCellText);
}

int TvGuideScheduleListItem::CellIndexAt(const QPoint &globalPos) const {
    QListWidgetItem *cell =
        ScheduleListWidget->itemAt(ScheduleListWidget->viewport()->mapFromGlobal(globalPos));
    return cell != nullptr ? ScheduleListWidget->row(cell) : -1;
}

void TvGuideScheduleListItem::ScrollCellToTop(int index) {
    QListWidgetItem *cell = ScheduleListWidget->item(index);
    // The column scrolls by whole cells: a value equal to the index means
    // the cell is at the top already, and the view's placing is spared (the
    // guide aligns every column at each time-slot change).
    if (cell != nullptr && m_pScrollBar->value() != index) {
        ScheduleListWidget->scrollToItem(cell, QAbstractItemView::PositionAtTop);
    }
}

void TvGuideScheduleListItem::ScrollToNow(int leadingBlanks) {
    const int now = NowCellIndex(leadingBlanks);
    if (now >= 0) {
        // With 3 leading blanks and the running cell at 7, cell 4 goes to the top and cell 7
        // stands three below it. The search starts at leadingBlanks, so the difference is not
        // negative.
        ScrollCellToTop(now - leadingBlanks);
    }
}

int TvGuideScheduleListItem::NowCellIndex(int from) const {
    const QString now = tr("NOW");
    for (int i = qMax(0, from); i < ScheduleListWidget->count(); ++i) {
        if (ScheduleListWidget->item(i)->text().startsWith(now)) {
            return i;
        }
    }
    return -1;
}

void TvGuideScheduleListItem::ItemClickedSlot(int index) {
    emit ItemClickedSig(index);
}

void TvGuideScheduleListItem::onScrollBarValueChanged(int value) {
    if (m_bScrollBarShown) {
        emit onScrollBarValueChangedSig(value);
    }
}
