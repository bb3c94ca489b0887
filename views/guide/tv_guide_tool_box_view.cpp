/*
 * Holds the day pages twice: in a date-sorted list used for lookups and neighbours, and in a
 * vertical layout that places them. A bar click reaches DayPageBarClickedSlot, which reads the
 * page's open state and walks the list to open, shrink or hide pages. Heights are pinned by hand,
 * with the same OpenPageHeight rule on a click and on a resize. Item clicks and time slot changes
 * are passed on as signals. RemoveAllPages deletes the pages that AddPage took in.
 */
#include "tv_guide_tool_box_view.h"

#include "tv_guide_schedule_day_page_view.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kPageSpacing = 12;

// Equal minimum and maximum leave the layout no room to stretch or squeeze the widget.
void FixHeight(QWidget *widget, int height) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

} // namespace

TvGuideToolBoxView::TvGuideToolBoxView(QWidget *parent) : QWidget(parent) {
    m_pages.clear();
    setupUi(this);
    auto *grid = new QGridLayout(scrollAreaWidgetContents);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pPageLayout = new QVBoxLayout();
    m_pPageLayout->setSpacing(kPageSpacing);
    m_pPageLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes up the spare height below the pages, so closed bars stay together
    // at the top. It has to remain the last item.
    m_pPageLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addLayout(m_pPageLayout, 0, 0);
}

void TvGuideToolBoxView::AddPage(TvGuideScheduleDayPageView *page) {
    m_pages.append(page);
    SortPages();
    connect(page, &TvGuideScheduleDayPageView::PageBarClickedSig, this,
            &TvGuideToolBoxView::DayPageBarClickedSlot);
    connect(page, &TvGuideScheduleDayPageView::ListItemClickedSig, this,
            &TvGuideToolBoxView::ScheduleListItemClickedSlot);
    connect(page, &TvGuideScheduleDayPageView::TimeSlotChangedSig, this,
            &TvGuideToolBoxView::ScheduleListTimeSlotChangedSlot);
    // The spacer sits behind the pages, so the third page goes in at index 2 and pushes it to 3.
    // The place follows the order of adding, not the sorted list; the two agree when pages arrive
    // in date order, as CreateWeekPages adds them.
    m_pPageLayout->insertWidget(m_pages.size() - 1, page);
}

void TvGuideToolBoxView::MakeBar(TvGuideScheduleDayPageView *page, bool shown) {
    page->Close();
    FixHeight(page, page->GetBarSize().height());
    page->setVisible(shown);
}

int TvGuideToolBoxView::CloseAllPages() {
    for (TvGuideScheduleDayPageView *page : m_pages) {
        page->show();
        MakeBar(page, true);
    }
    return m_pages.size();
}

int TvGuideToolBoxView::ComparePageDates(TvGuideScheduleDayPageView *a,
                                         TvGuideScheduleDayPageView *b) const {
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    const int first[] = {a->GetYear(), a->GetMonth(), a->GetDay()};
    const int second[] = {b->GetYear(), b->GetMonth(), b->GetDay()};
    for (int i = 0; i < 3; ++i) {
        if (first[i] != second[i]) {
            return first[i] > second[i] ? 1 : -1;
        }
    }
    return 0;
}

void TvGuideToolBoxView::SortPages() {
    const int n = m_pages.size();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n - i; ++j) {
            // Swapping only on 1 leaves pages of the same date in their order. Each pass settles
            // the latest remaining page at the end, hence the shrinking inner range.
            if (ComparePageDates(m_pages.at(j), m_pages.at(j + 1)) == 1) {
                m_pages.swapItemsAt(j, j + 1);
            }
        }
    }
}

void TvGuideToolBoxView::RemoveAllPages() {
    while (!m_pages.isEmpty()) {
        TvGuideScheduleDayPageView *page = m_pages.takeFirst();
        // Connections are cut first so that nothing the page emits while being destroyed reaches a
        // slot. The delete is immediate: pointers obtained from PageAt or FindPage dangle
        // afterwards.
        page->disconnect();
        disconnect(page, nullptr, this, nullptr);
        delete page;
    }
}

TvGuideScheduleDayPageView *TvGuideToolBoxView::PageAt(int index) const {
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

TvGuideScheduleDayPageView *TvGuideToolBoxView::FindPage(int year, int month, int day,
                                                         int week) const {
    for (TvGuideScheduleDayPageView *page : m_pages) {
        if (page->GetYear() == year && page->GetMonth() == month && page->GetDay() == day &&
            page->GetWeek() == week) {
            return page;
        }
    }
    return nullptr;
}

int TvGuideToolBoxView::PageCount() const {
    return m_pages.size();
}

void TvGuideToolBoxView::ScrollAllPagesToRow(int row) {
    for (TvGuideScheduleDayPageView *page : m_pages) {
        // Closed pages scroll too, so one opened later already stands at the same place; only an
        // open page has its time slots updated.
        page->ScrollToRow(row);
        if (page->IsOpen()) {
            page->UpdateTimeSlots();
        }
    }
}

void TvGuideToolBoxView::SetAllPagesScrollValue(int value) {
    for (TvGuideScheduleDayPageView *page : m_pages) {
        page->SetScrollValue(value);
        if (page->IsOpen()) {
            page->UpdateTimeSlots();
        }
    }
}

int TvGuideToolBoxView::OpenPageHeight(int index, bool barAbove, int h, int bar) const {
    const bool last = index == m_pages.size() - 1;
    if (!last) {
        // With h 600 and bar 40, a page between two bars gets 600 - 80 - 24 = 496, the first of
        // several 600 - 40 - 12 = 548, and a sole page the full 600.
        return barAbove ? h - 2 * bar - 2 * kPageSpacing : h - bar - kPageSpacing;
    }
    return barAbove ? h - bar - kPageSpacing : h;
}

void TvGuideToolBoxView::DayPageBarClickedSlot(TvGuideScheduleDayPageView *page) {
    if (page == nullptr) {
        return;
    }
    const int h = height();
    const int bar = page->GetBarSize().height();
    // The page's own state is taken as the wanted one: open means it is to fill the accordion,
    // closed means all pages go back to bars.
    const bool opened = page->IsOpen();
    if (opened) {
        page->Open();
    }
    int openIndex = -1;
    bool barAbove = false;
    // With five pages and the third one open, the first and fifth are hidden and the second and
    // fourth become bars. The walk must run upwards: barAbove, set at the second page, is needed
    // for the third one's height.
    for (int i = 0; i < m_pages.size(); ++i) {
        TvGuideScheduleDayPageView *current = m_pages.at(i);
        TvGuideScheduleDayPageView *next = PageAt(i + 1);
        if (!opened) {
            MakeBar(current, true);
        } else if (current == page) {
            current->show();
            openIndex = i;
            FixHeight(current, OpenPageHeight(i, barAbove, h, bar));
            current->Open();
            barAbove = false;
        } else if (next == page) {
            MakeBar(current, true);
            barAbove = true;
        } else {
            MakeBar(current, openIndex >= 0 && i == openIndex + 1);
            barAbove = false;
        }
    }
    for (int i = 0; i < m_pages.size(); ++i) {
        TvGuideScheduleDayPageView *current = m_pages.at(i);
        if (current->IsOpen()) {
            if (i == 0) {
                current->ScrollAllRowsToNow();
            }
            current->UpdateTimeSlots();
        }
    }
}

void TvGuideToolBoxView::ScheduleListItemClickedSlot(int channelIndex, int year, int month, int day,
                                                     int week, int eventIndex) {
    emit ScheduleListItemClickedSig(channelIndex, year, month, day, week, eventIndex);
}

void TvGuideToolBoxView::ScheduleListTimeSlotChangedSlot(int channelIndex, int year, int month,
                                                         int day, int week, int eventIndex) {
    if (eventIndex >= 0) {
        emit ScheduleListTimeSlotChangedSig(channelIndex, year, month, day, week, eventIndex);
    }
}

void TvGuideToolBoxView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int h = height();
    bool barAbove = false;
    for (int i = 0; i < m_pages.size(); ++i) {
        TvGuideScheduleDayPageView *page = m_pages.at(i);
        // isHidden tells whether the page itself was hidden. isVisible would also be false while a
        // parent is not shown, and an open page would then shrink to its bar height.
        if (!page->isHidden() && page->IsOpen()) {
            FixHeight(page, OpenPageHeight(i, barAbove, h, page->GetBarSize().height()));
            barAbove = false;
        } else {
            FixHeight(page, page->GetBarSize().height());
            barAbove = !page->isHidden();
        }
    }
}

void TvGuideToolBoxView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
}
