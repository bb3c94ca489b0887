/*
 * Drives the guide window: a stack with the channel tiles at index 0 and, at index 1, a logo
 * column with an accordion of day pages. TvGuideUpdate refills both. On the second page one index
 * ties things together: service i of the guide data is logo i and row i of a day page. The logo
 * column's horizontal scroll value leads; arrows and drags change it and then copy it to the
 * pages. A time slot change in one channel comes back through the accordion and moves the other
 * channels to the same time.
 */
#include "tv_guide_view.h"

#include "guide_dates.h"
#include "tv_guide_schedule_day_page_view.h"
#include "tv_guide_tool_box_view.h"

#include "item_widget_list.h"
#include "play_list_mutex.h"

#include "si/epg_time.h"

#include <QScrollBar>
#include <QStringList>

namespace {

// The logo under a point this far left of the right arrow decides whether
// logos lie beyond it, and this far left of it which logo comes next.
constexpr int kPendingTestOffset = 50;
constexpr int kRightStepTestOffset = 120;
// The logo this far right of the left arrow is the one it steps back from.
constexpr int kLeftStepTestOffset = 70;
constexpr int kRightArrowMargin = 23;
constexpr int kLeftArrowX = 38;
constexpr int kArrowWidth = 15;
constexpr int kArrowHeight = 22;
constexpr int64_t kDaySeconds = 86400;
constexpr int kWeekDays = 7;

QPushButton *NewArrow(QWidget *parent, const char *name) {
    auto *arrow = new QPushButton(parent);
    arrow->setObjectName(QLatin1String(name));
    arrow->setFixedSize(kArrowWidth, kArrowHeight);
    arrow->setFlat(true);
    arrow->setCursor(Qt::PointingHandCursor);
    // Holding the arrow down repeats the clicked signal, so the logos go on stepping.
    arrow->setAutoRepeat(true);
    arrow->hide();
    return arrow;
}

} // namespace

// The order matters: setupUi creates the logo list that is the arrows' parent, InitMembers creates
// the arrows, and ConnectSignals needs them.
TvGuideView::TvGuideView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    InitMembers();
    InitWindow();
    RetranslateTexts();
    ConnectSignals();
}

TvGuideView::~TvGuideView() {
    // The pages go while the accordion and this object are still whole; the child widgets
    // themselves are deleted later by QWidget's destructor.
    ClearDayPages();
}

void TvGuideView::InitMembers() {
    m_bRightButtonPending = false;
    m_pPlayListDataBase = GetCurrentPlayListDataBase();
    m_pEpgDataBase = GetEpgProgramsListDataBase();
    m_pRightPushButton = NewArrow(ChannelLogoIconList, "RightPushButton");
    m_pRightPushButton->setProperty("TvGuidePushButton", QStringLiteral("TvGuideRightPushButton"));
    m_pLeftPushButton = NewArrow(ChannelLogoIconList, "LeftPushButton");
    m_pLeftPushButton->setProperty("TvGuidePushButton", QStringLiteral("TvGuideLeftPushButton"));
}

void TvGuideView::InitWindow() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // The checked buttons have to agree with the stack index: RefreshVisiblePage asks the buttons,
    // not the stack, which page to refresh.
    NowPushButton->setChecked(true);
    ProgramPushButton->setChecked(false);
    TvGuideStackedWidget->setCurrentIndex(0);
}

void TvGuideView::ConnectSignals() {
    connect(NowPushButton, &QPushButton::clicked, this, &TvGuideView::NowPushButtonClickedSlot);
    connect(ProgramPushButton, &QPushButton::clicked, this,
            &TvGuideView::ProgramPushButtonClickedSlot);
    connect(ChannelIconList, &TvGuideIconList::ChannelsIconItemClickedSig, this,
            &TvGuideView::NowIconlistItemClicked);
    connect(ChannelLogoIconList, &TvGuideLogoIconList::IconListMouseMoveSig, this,
            &TvGuideView::ProgramsIconListMouseMoveSlot);
    connect(m_pRightPushButton, &QPushButton::clicked, this,
            &TvGuideView::RightPushButtonClickedSlot);
    connect(m_pLeftPushButton, &QPushButton::clicked, this,
            &TvGuideView::LeftPushButtonClickedSlot);
    connect(TvGuideToolBox, &TvGuideToolBoxView::ScheduleListItemClickedSig, this,
            &TvGuideView::ProgramslistItemClicked);
    connect(TvGuideToolBox, &TvGuideToolBoxView::ScheduleListTimeSlotChangedSig, this,
            &TvGuideView::ProgramslistTimeSlotChanged);
}

void TvGuideView::RetranslateTexts() {
    NowPushButton->setText(tr("NOW"));
    ProgramPushButton->setText(tr("PROGRAMS"));
    const int64_t now = EPG_GetCurrentTime();
    for (int i = 0; i < TvGuideToolBox->PageCount(); ++i) {
        // Page i is labelled as i days from now, which relies on the pages being sorted and on
        // CreateWeekPages making them from today onwards. In the constructor there is no page yet
        // and the loop does nothing.
        TvGuideToolBox->PageAt(i)->SetBarText(DayLabel(now, now + i * kDaySeconds));
    }
}

QString TvGuideView::DayLabel(int64_t ref, int64_t t) const {
    const GuideDate from = GuideDateOf(ref);
    const GuideDate to = GuideDateOf(t);
    // A day before the reference has no label, so the difference below is not negative.
    if (CompareGuideDates(to, from) < 0) {
        return QString();
    }
    // The days between the starts of the two years, plus the difference of the days of the year:
    // from 31 December 2024 to 1 January 2025 that is 366 + 1 - 366 = 1, so TOMORROW also works
    // across New Year.
    const int diff = DaysBetweenYears(from.year, to.year) + DayOfYear(to.year, to.month, to.day) -
                     DayOfYear(from.year, from.month, from.day);
    const QString date = QStringLiteral("%1.%2.%3").arg(to.day).arg(to.month).arg(to.year);
    if (diff == 0) {
        return tr("TODAY") + QStringLiteral(" ") + date;
    }
    if (diff == 1) {
        return tr("TOMORROW") + QStringLiteral(" ") + date;
    }
    // The order of the names has to match the week field of GuideDate, where 0 is taken as Sunday
    // and 6 as Saturday.
    const QStringList weekdays = {tr("Sunday"),   tr("Monday"), tr("Tuesday"), tr("Wednesday"),
                                  tr("Thursday"), tr("Friday"), tr("Saturday")};
    return weekdays.at(to.week) + QStringLiteral(" ") + date;
}

void TvGuideView::TvGuideUpdate() {
    ReloadNowPage();
    ReloadProgramsPage();
}

void TvGuideView::ReloadNowPage() {
    // The tiles of the last show are filled again rather than made anew:
    // the page is the same, and a show costs a fraction of a frame.
    RefillNowTiles();
}

void TvGuideView::ClearNowTiles() {
    ChannelIconList->ClearItems();
    ChannelIconList->clear();
}

void TvGuideView::RefillNowTiles() {
    // The tiles read the display records' texts, which the guide refresh
    // thread replaces under the lock.
    PlayListLock lock;
    QVector<ChannelsItem *> records;
    records.reserve(m_pPlayListDataBase->GetCount());
    for (int i = 0; i < m_pPlayListDataBase->GetCount(); ++i) {
        PlaylistItemInfo *entry = m_pPlayListDataBase->GetItemInfo(i);
        // An entry without a record still takes a place, as null, so that position i stays play
        // list entry i, the index RefreshNowTiles updates by.
        records.append(entry != nullptr ? entry->pChannelsItem : nullptr);
    }
    ChannelIconList->RefillItems(records);
}

// Updates the existing tiles in place under the same lock; an entry without a record leaves its
// tile as it was.
void TvGuideView::RefreshNowTiles() {
    PlayListLock lock;
    for (int i = 0; i < m_pPlayListDataBase->GetCount(); ++i) {
        PlaylistItemInfo *entry = m_pPlayListDataBase->GetItemInfo(i);
        if (entry != nullptr && entry->pChannelsItem != nullptr) {
            ChannelIconList->UpdateItem(i, entry->pChannelsItem);
        }
    }
}

// The scroll sync comes last: it copies the logo column's scroll value to the pages, and
// ReloadDayPages has just replaced those.
void TvGuideView::ReloadProgramsPage() {
    ReloadGuideCache();
    ReloadLogoColumn();
    ReloadDayPages();
    SyncDayPagesScroll();
}

void TvGuideView::ReloadLogoColumn() {
    ClearLogoColumn();
    AddLogoTiles();
}

void TvGuideView::ClearLogoColumn() {
    ChannelLogoIconList->ClearItems();
}

void TvGuideView::AddLogoTiles() {
    {
        // The batch ends with this block, before the list is sized and probed below.
        const ItemWidgetList::RowBatch batch(ChannelLogoIconList);
        for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
            ChannelLogoIconList->AddItem(m_pEpgDataBase->GetService(i)->pChannelsItem);
        }
    }
    ChannelLogoIconList->adjustSize();
    // itemAt expects viewport coordinates, while the arrow's position is in those of the list,
    // hence the mapping. With the arrow at x 762 the probe is at 712.
    const QPoint probe = ChannelLogoIconList->viewport()->mapFrom(
        ChannelLogoIconList, RightButtonPosition() - QPoint(kPendingTestOffset, 0));
    QListWidgetItem *logo = ChannelLogoIconList->itemAt(probe);
    if (logo != nullptr && ChannelLogoIconList->row(logo) != ChannelLogoIconList->count() - 1) {
        // The arrow is not shown yet: paintEvent does that, placing it by the size the list has by
        // then.
        m_bRightButtonPending = true;
    }
}

void TvGuideView::ReloadDayPages() {
    ClearDayPages();
    CreateWeekPages();
    FillDayPageRows();
}

void TvGuideView::ClearDayPages() {
    TvGuideToolBox->RemoveAllPages();
}

void TvGuideView::CreateWeekPages() {
    const int64_t now = EPG_GetCurrentTime();
    const int services = m_pEpgDataBase->GetServiceCount();
    // Without a guide service there is no page.
    if (services > 0) {
        for (int i = 0; i < kWeekDays; ++i) {
            const int64_t t = now + i * kDaySeconds;
            const QString label = DayLabel(now, t);
            const GuideDate date = GuideDateOf(t);
            const int week = date.week;
            // A date that already has a page is skipped, so a date gets one page even if two steps
            // of 86400 seconds land on the same day.
            if (FindDayPage(date.year, date.month, date.day, week) != nullptr) {
                continue;
            }
            auto *page = new TvGuideScheduleDayPageView(this);
            page->SetBarText(label);
            page->SetDate(date.year, date.month, date.day, week);
            // The rows are made up front, one per service, because FillDayPageRows fills them by
            // service index.
            page->AddBlankRows(services);
            TvGuideToolBox->AddPage(page);
        }
    }
    TvGuideToolBox->CloseAllPages();
}

void TvGuideView::FillDayPageRows() {
    const GuideDate today = GuideDateOf(EPG_GetCurrentTime());
    for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
        EpgDayList *days = m_pEpgDataBase->GetDayList(i);
        for (int d = 0; d < m_pEpgDataBase->GetDayCount(days); ++d) {
            EpgDayEntry *day = m_pEpgDataBase->GetDay(days, d);
            // Days before today are dropped here; days beyond the pages that were made find no
            // page below.
            if (day == nullptr ||
                CompareGuideDates(GuideDate{day->year, day->month, day->day, day->weekDay}, today) <
                    0) {
                continue;
            }
            TvGuideScheduleDayPageView *page =
                FindDayPage(day->year, day->month, day->day, day->weekDay);
            if (page != nullptr) {
                // A day without an event list fills the row with an empty one rather than skipping
                // it.
                page->FillRow(i, day->eventList != nullptr ? *day->eventList : EpgEventList());
            }
        }
    }
}

void TvGuideView::SyncDayPagesScroll() {
    TvGuideToolBox->SetAllPagesScrollValue(ChannelLogoIconList->horizontalScrollBar()->value());
}

TvGuideScheduleDayPageView *TvGuideView::FindDayPage(int year, int month, int day, int week) const {
    return TvGuideToolBox->FindPage(year, month, day, week);
}

void TvGuideView::ResetToNowPage() {
    TvGuideStackedWidget->setCurrentIndex(0);
    NowPushButton->setChecked(true);
    ProgramPushButton->setChecked(false);
    TvGuideToolBox->CloseAllPages();
}

void TvGuideView::ClearAll() {
    ClearGuideCache();
    ClearNowTiles();
    ClearLogoColumn();
    ClearDayPages();
}

PlaylistItemInfo *TvGuideView::GetPlayListItem(unsigned int index) {
    // The unsigned index catches negative values too: -1 arrives as 4294967295 and fails the range
    // test.
    if (index >= static_cast<unsigned int>(m_pPlayListDataBase->GetCount())) {
        return nullptr;
    }
    return m_pPlayListDataBase->GetItemInfo(static_cast<int>(index));
}

EpgServiceEntry *TvGuideView::GetEpgService(int index) {
    if (index < 0 || index >= m_pEpgDataBase->GetServiceCount()) {
        return nullptr;
    }
    return m_pEpgDataBase->GetService(index);
}

void TvGuideView::RefreshVisiblePage() {
    if (NowPushButton->isChecked()) {
        RefreshNowTiles();
    }
    if (ProgramPushButton->isChecked()) {
        RefreshProgramRows(false);
    }
}

void TvGuideView::NowPushButtonClickedSlot() {
    ResetToNowPage();
}

void TvGuideView::ProgramPushButtonClickedSlot() {
    TvGuideStackedWidget->setCurrentIndex(1);
    NowPushButton->setChecked(false);
    ProgramPushButton->setChecked(true);
    RefreshProgramRows(true);
}

void TvGuideView::NowIconlistItemClicked(int nIndex) {
    emit NowIconlistItemClickedSig(nIndex);
}

void TvGuideView::ProgramslistItemClicked(int channelIndex, int year, int month, int day, int week,
                                          int eventIndex) {
    EpgDayList *days = m_pEpgDataBase->GetDayList(channelIndex);
    if (channelIndex < 0 || days == nullptr || eventIndex < 0) {
        return;
    }
    for (int d = 0; d < m_pEpgDataBase->GetDayCount(days); ++d) {
        EpgDayEntry *entry = m_pEpgDataBase->GetDay(days, d);
        if (entry != nullptr && entry->year == year && entry->month == month && entry->day == day &&
            entry->weekDay == week) {
            // The click is passed on only if the guide data has an event at this index; the first
            // day with a matching date settles it either way.
            if (entry->eventList != nullptr && eventIndex < entry->eventList->size()) {
                emit ProgramslistItemClickedSig(channelIndex, year, month, day, week, eventIndex);
            }
            return;
        }
    }
}

void TvGuideView::ProgramslistTimeSlotChanged(int channelIndex, int year, int month, int day,
                                              int week, int eventIndex) {
    if (eventIndex < 0) {
        return;
    }
    int64_t start = 0;
    int64_t end = 0;
    EpgDayList *days = channelIndex >= 0 ? m_pEpgDataBase->GetDayList(channelIndex) : nullptr;
    for (int d = 0; d < m_pEpgDataBase->GetDayCount(days); ++d) {
        EpgDayEntry *entry = m_pEpgDataBase->GetDay(days, d);
        if (entry != nullptr && entry->year == year && entry->month == month && entry->day == day &&
            entry->weekDay == week && entry->eventList != nullptr &&
            entry->eventList->size() > eventIndex) {
            start = entry->eventList->at(eventIndex)->startTime;
            end = entry->eventList->at(eventIndex)->endTime;
            break;
        }
    }
    // Seconds above 2147483647 turn negative in the int: 3000000000 is carried as -1294967296, and
    // ProgramslistItemScrollTo gets it back by casting to uint32_t. If the event was not found,
    // both times are still 0 and that method returns without scrolling.
    ProgramslistItemScrollTo(channelIndex, static_cast<int>(static_cast<uint32_t>(start)),
                             static_cast<int>(static_cast<uint32_t>(end)));
}

void TvGuideView::ProgramslistItemScrollTo(int channelIndex, int startime, int endtime) {
    if (startime == 0 || endtime == 0) {
        return;
    }
    // The times are guide seconds, unsigned 32 bits carried in an int.
    const int64_t start = static_cast<uint32_t>(startime);
    const GuideDate date = GuideDateOf(start);
    const int week = date.week;
    TvGuideScheduleDayPageView *page = FindDayPage(date.year, date.month, date.day, week);
    if (page == nullptr) {
        return;
    }
    for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
        // The channel that reported the change keeps its place; the others are brought to its
        // time.
        if (i == channelIndex) {
            continue;
        }
        int target = 0;
        EpgDayList *days = m_pEpgDataBase->GetDayList(i);
        for (int d = 0; d < m_pEpgDataBase->GetDayCount(days); ++d) {
            EpgDayEntry *entry = m_pEpgDataBase->GetDay(days, d);
            if (entry == nullptr || entry->year != date.year || entry->month != date.month ||
                entry->day != date.day || entry->weekDay != week || entry->eventList == nullptr) {
                continue;
            }
            for (int e = 0; e < entry->eventList->size(); ++e) {
                // The last index whose start is not after the given time wins: with events at
                // 18:00, 19:00 and 20:30 and a time of 20:00 that is index 1. Events are taken to
                // be in start order. Without a match target stays 0, the row's first event.
                if (entry->eventList->at(e)->startTime <= start) {
                    target = e;
                }
            }
            break;
        }
        page->ScrollRowToEvent(i, target);
    }
}

QPoint TvGuideView::RightButtonPosition() const {
    // For a list 800 wide and 100 high, x is 800 - 15 - 23 = 762 and y is (100 - 22) / 2 = 39.
    return QPoint(ChannelLogoIconList->width() - m_pRightPushButton->width() - kRightArrowMargin,
                  (ChannelLogoIconList->height() - m_pRightPushButton->height()) / 2);
}

QPoint TvGuideView::LeftButtonPosition() const {
    return QPoint(kLeftArrowX, (ChannelLogoIconList->height() - m_pLeftPushButton->height()) / 2);
}

void TvGuideView::ShowRightButton() {
    m_pRightPushButton->move(RightButtonPosition());
    m_pRightPushButton->show();
}

void TvGuideView::ShowLeftButton() {
    m_pLeftPushButton->move(LeftButtonPosition());
    m_pLeftPushButton->show();
}

void TvGuideView::HideRightButton() {
    m_pRightPushButton->hide();
    m_pRightPushButton->setDown(false);
    // Without this the next paintEvent would show the arrow again.
    m_bRightButtonPending = false;
}

void TvGuideView::HideLeftButton() {
    m_pLeftPushButton->hide();
    m_pLeftPushButton->setDown(false);
}

// Steps by one logo: with 10 logos and logo 5 under the probe, logo 6 is scrolled into view. With
// logo 8 there, logo 9 follows and, being the last, hides the arrow. A probe that hits no logo
// changes nothing.
void TvGuideView::RightPushButtonClickedSlot() {
    const int n = ChannelLogoIconList->count();
    const QPoint probe = ChannelLogoIconList->viewport()->mapFrom(
        ChannelLogoIconList, RightButtonPosition() - QPoint(kRightStepTestOffset, 0));
    QListWidgetItem *logo = ChannelLogoIconList->itemAt(probe);
    if (logo == nullptr) {
        return;
    }
    const int r = ChannelLogoIconList->row(logo);
    int target = r;
    if (r < n - 1) {
        ChannelLogoIconList->scrollToItem(ChannelLogoIconList->item(r + 1),
                                          QAbstractItemView::EnsureVisible);
        target = r + 1;
    } else {
        ChannelLogoIconList->scrollToItem(logo, QAbstractItemView::EnsureVisible);
        HideRightButton();
    }
    // EnsureVisible scrolls only as far as needed and can leave a logo cut at the left edge. The
    // alignment changes the scroll value, so it must come before the pages are synced.
    AlignLogosToWholeColumn();
    if (target == n - 1) {
        HideRightButton();
    }
    if (m_pLeftPushButton->isHidden()) {
        ShowLeftButton();
    }
    // See docs/decisions/0003-guide-pages-follow-logos-and-now-rows.md.
    // The pages follow the logos by scroll value, as for the left arrow and
    // a drag: a page not laid out at its width yet would place a row of
    // its own elsewhere than the logo column places the logo.
    SyncDayPagesScroll();
}

void TvGuideView::AlignLogosToWholeColumn() {
    for (int row = 0; row < ChannelLogoIconList->count(); ++row) {
        const QRect rect = ChannelLogoIconList->visualItemRect(ChannelLogoIconList->item(row));
        if (rect.right() < 0) {
            continue;
        }
        // visualItemRect is relative to the viewport: for a logo at -30 with the next at 70, the
        // bar moves on by 70, which puts the next one at the edge. Only the first logo still in
        // sight is examined, and the bar limits the value to its maximum.
        if (rect.left() < 0 && row + 1 < ChannelLogoIconList->count()) {
            const QRect next =
                ChannelLogoIconList->visualItemRect(ChannelLogoIconList->item(row + 1));
            QScrollBar *bar = ChannelLogoIconList->horizontalScrollBar();
            bar->setValue(bar->value() + next.left());
        }
        return;
    }
}

void TvGuideView::LeftPushButtonClickedSlot() {
    const QPoint probe = ChannelLogoIconList->viewport()->mapFrom(
        ChannelLogoIconList, LeftButtonPosition() + QPoint(kLeftStepTestOffset, 0));
    QListWidgetItem *logo = ChannelLogoIconList->itemAt(probe);
    const int r = logo != nullptr ? ChannelLogoIconList->row(logo) : -1;
    const QRect rect = logo != nullptr ? ChannelLogoIconList->visualItemRect(logo) : QRect();
    int target = 0;
    // A logo cut off at the left is brought in whole first; otherwise the step goes to the one
    // before it. Without a logo r is -1, target stays 0, and the test below returns.
    if (logo != nullptr && rect.left() < 0) {
        target = r;
    } else if (r > 0) {
        target = r - 1;
    }
    if (target > r) {
        return;
    }
    ChannelLogoIconList->scrollToItem(ChannelLogoIconList->item(target),
                                      QAbstractItemView::EnsureVisible);
    if (target == 0) {
        HideLeftButton();
    }
    if (m_pRightPushButton->isHidden()) {
        ShowRightButton();
    }
    SyncDayPagesScroll();
}

void TvGuideView::RightButtonTimerSlot() {
    RightPushButtonClickedSlot();
}

void TvGuideView::LeftButtonTimerSlot() {
    LeftPushButtonClickedSlot();
}

void TvGuideView::ProgramsIconListMouseMoveSlot(QPoint pos, int dx, int) {
    if (!ChannelLogoIconList->viewport()->geometry().contains(pos)) {
        return;
    }
    QScrollBar *bar = ChannelLogoIconList->horizontalScrollBar();
    // Dragging left by 20 gives a dx of -20 and raises the value by 20. setValue clamps to the
    // bar's range, so the pages get the value read back, not the computed one.
    bar->setValue(bar->value() - dx);
    TvGuideToolBox->SetAllPagesScrollValue(bar->value());
    // When all logos fit, minimum and maximum are equal and both arrows are hidden.
    if (bar->value() == bar->maximum()) {
        HideRightButton();
    } else {
        ShowRightButton();
    }
    if (bar->value() == bar->minimum()) {
        HideLeftButton();
    } else {
        ShowLeftButton();
    }
}

void TvGuideView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // The flag stays set after showing, so each paint places the arrow again until HideRightButton
    // clears it.
    if (m_bRightButtonPending) {
        ShowRightButton();
    }
}

void TvGuideView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_pRightPushButton->move(RightButtonPosition());
    m_pLeftPushButton->move(LeftButtonPosition());
}
