// The texts of a day page's rows, as the guide's tests read them.
#ifndef TAVELLO_TESTS_VIEWS_GUIDE_TV_GUIDE_DAY_PAGE_CELLS_H
#define TAVELLO_TESTS_VIEWS_GUIDE_TV_GUIDE_DAY_PAGE_CELLS_H

#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_schedule_list_item.h"

#include <QStringList>

namespace tavello::test {

// Every cell of the row, blank cells included.
inline QStringList Cells(TvGuideScheduleDayPageView *page, int row) {
    QStringList texts;
    TvGuideScheduleListItem *widget = page->RowWidget(row);
    for (int i = 0; widget != nullptr && i < widget->GetCellCount(); ++i) {
        texts << widget->ScheduleListWidget->item(i)->text();
    }
    return texts;
}

// The event cells of a row (the blank cells around them dropped).
inline QStringList EventCells(TvGuideScheduleDayPageView *page, int row) {
    QStringList cells = Cells(page, row);
    return cells.mid(page->LeadingBlankCount(),
                     cells.size() - page->LeadingBlankCount() - page->TrailingBlankCount());
}

} // namespace tavello::test

#endif
