// The TV guide overlay of the main window. NOW: one channel tile per entry
// of the current play list with its running event. PROGRAMS: the logo
// column of the guide's services above the accordion of seven day pages,
// today first, each page one column of timed titles per service. The
// PROGRAMS part shows the guide cache, which the view fills from the
// receiver's programme guide and keeps in step with it (a full load, single
// days on a change report, and two periodic checks that compare the cached
// number of a day's events with the database's).
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_VIEW_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_VIEW_H

#include "epg_programs_list_data_base.h"
#include "play_list_stores.h"
#include "ui_tv_guide_view.h"

#include "si/epg_ingest.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>

class QPushButton;
class TvGuideScheduleDayPageView;

class TvGuideView : public QWidget, public Ui_TvGuideView {
    Q_OBJECT

public:
    explicit TvGuideView(QWidget *parent = nullptr);
    ~TvGuideView() override;

    void RetranslateTexts();
    void ReloadNowPage();
    void ReloadProgramsPage();
    void ResetToNowPage();
    // Empties the guide cache, the tiles, the logos and the day pages. It
    // takes no lock: the caller may be about to take PlayListMutex.
    void ClearAll();
    PlaylistItemInfo *GetPlayListItem(unsigned int index);
    EpgServiceEntry *GetEpgService(int index);
    void RefreshVisiblePage();
    // Checks the days other than today of one service per call; the
    // next-channel index after the call.
    int RefreshNextChannel();
    // Reloads the reported days of the reported service.
    void ReloadDays(EPG_EventChangeInfo_t info);
    // The rows of the database file for the service whose start lies in
    // [start, end); -1 when the file is busy or cannot be read.
    int CountEventsInWindow(uint16_t originalNetworkId, uint16_t transportStreamId,
                            uint16_t serviceId, int64_t start, int64_t end);
    // The day label of t seen from ref: "TODAY d.m.yyyy", "TOMORROW …" or
    // the weekday's name; empty for a t on an earlier date.
    QString DayLabel(int64_t ref, int64_t t) const;
    void LoadChannelEvents(EpgServiceEntry *service);

signals:
    void NowIconlistItemClickedSig(int nIndex);
    void ProgramslistItemClickedSig(int channelIndex, int year, int month, int day, int week,
                                    int eventIndex);
    void ProgramslistTimeSlotChangedSig(int channelIndex, int year, int month, int day, int week,
                                        int eventIndex);

public slots:
    void TvGuideUpdate();
    void NowPushButtonClickedSlot();
    void ProgramPushButtonClickedSlot();
    void NowIconlistItemClicked(int nIndex);
    void ProgramsIconListMouseMoveSlot(QPoint pos, int dx, int dy);
    void ProgramslistItemClicked(int channelIndex, int year, int month, int day, int week,
                                 int eventIndex);
    void ProgramslistItemScrollTo(int channelIndex, int startime, int endtime);
    void ProgramslistTimeSlotChanged(int channelIndex, int year, int month, int day, int week,
                                     int eventIndex);
    void RightPushButtonClickedSlot();
    void LeftPushButtonClickedSlot();
    void RightButtonTimerSlot();
    void LeftButtonTimerSlot();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void InitMembers();
    void InitWindow();
    void ConnectSignals();

    // NOW part.
    void ClearNowTiles();
    void RefillNowTiles();
    void RefreshNowTiles();

    // PROGRAMS part.
    void ReloadLogoColumn();
    void ClearLogoColumn();
    void AddLogoTiles();
    void ReloadDayPages();
    void ClearDayPages();
    void CreateWeekPages();
    void FillDayPageRows();
    void SyncDayPagesScroll();
    TvGuideScheduleDayPageView *FindDayPage(int year, int month, int day, int week) const;

    // Arrows.
    QPoint RightButtonPosition() const;
    // Scrolls the logo column on to the start of the first logo that a
    // step left cut at its left edge, so that every logo shown from the
    // left is whole (as far as the column scrolls).
    void AlignLogosToWholeColumn();
    QPoint LeftButtonPosition() const;
    void ShowRightButton();
    void ShowLeftButton();
    void HideRightButton();
    void HideLeftButton();

    // The guide cache (tv_guide_view_guide_cache.cpp).
    void ReloadGuideCache();
    void ClearGuideCache();
    void BuildGuideServices();
    void LoadAllChannelEvents();
    // Reloads one day of one service. False, with the cached day left as
    // it was, when the guide did not answer.
    bool LoadChannelDayEvents(EpgServiceEntry *service, int year, int month, int day, int week);
    // The PROGRAMS rows in step with the cache and the file: today's count
    // checked, a row refilled when its count differs or when it marks
    // another programme running than the one running now; with force,
    // every day of the pages first (BringWeekInStep) and today's rows
    // refilled.
    void RefreshProgramRows(bool force);
    // Every day of the pages of every service in step with the file: one
    // count of the file's rows per service and day; a day whose count
    // differs from the cache's, cached or not, is loaded and its row
    // filled. Guide data written while the guide was hidden, also for
    // channels and days the cache lacked, shows when PROGRAMS opens.
    void BringWeekInStep();

    PlayListDataBase *m_pPlayListDataBase = nullptr;
    EpgProgramsListDataBase *m_pEpgDataBase = nullptr;
    QPushButton *m_pRightPushButton = nullptr;
    QPushButton *m_pLeftPushButton = nullptr;
    bool m_bRightButtonPending = false;
};

#endif
