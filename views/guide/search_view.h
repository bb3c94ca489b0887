// The programme search page: a text field and a Search button above two
// result panes, CHANNELS (one logo tile per channel found) and TV SHOWS (one
// tile per programme found). The search runs in a SearchThread on a thread
// the page owns; meanwhile the page shows a busy animation. A channel tile
// asks the main window to switch to that channel, a programme tile to show
// the programme's details.
#ifndef TAVELLO_VIEWS_GUIDE_SEARCH_VIEW_H
#define TAVELLO_VIEWS_GUIDE_SEARCH_VIEW_H

#include "search_thread.h"
#include "ui_search_view.h"

#include <QByteArray>
#include <QList>
#include <QMovie>
#include <QString>
#include <QThread>
#include <QWidget>

class SearchView : public QWidget, public Ui_SearchView {
    Q_OBJECT

public:
    // Search states, also the pages of stackedWidget.
    enum { kResultsState = 0, kSearchingState = 1, kNoResultState = 2 };

    explicit SearchView(QWidget *parent = nullptr);
    ~SearchView() override;

    void RetranslateTexts();

    int SearchState() const { return m_nSearchState; }
    SearchThread *Worker() const { return m_pWorker; }
    // The worker's wait after a failed programme query of the clock-time
    // search; set before a search starts.
    void SetRetryDelay(int milliseconds);

signals:
    void ChannelsListItemClickedSig(short on_id, short ts_id, short service_id);
    void TvShowsItemClickedSig(dvb_service_t *ServiceInfo, pChannelsItem ProgramInfo);
    void SearchOperate(QString str, QList<pSearchListItemInfo_t> *ResultList);

public slots:
    void SearchBtnClickedSlot();
    void ChannelsListItemClickedSlot(int index);
    void TvShowsItemClickedSlot(dvb_service_t *ServiceInfo, pChannelsItem ProgramInfo);
    void loadUISlot(QString SearchStr);

private:
    void InitMembers();
    void InitSearchThread();
    void InitUI();
    void InitConnections();
    void SetSearchState(int state);
    void ShowNoResult(const QString &text);
    void ShowChannelsPane();
    void HideChannelsPane();
    void ShowTvShowsPane();
    void HideTvShowsPane();
    void StartSearch(const QString &text);
    void ClearPanes();
    const char *GetChannelLogoUtf8(const char *channelName);
    void RemoveResult(int index);
    void FreeResults();
    // Pass 1 of the result panes: a CHANNELS tile for every entry with a
    // channel name; entries without one, and the internet channels, go.
    bool AddChannelTiles();
    // Pass 2: a TV SHOWS tile for every named programme.
    bool AddProgrammeTiles();
    // Pass 3: the panes' heights fit their tiles; TV SHOWS takes the rest of
    // the visible area.
    void FitPanes();

    QList<pSearchListItemInfo_t> *m_pResultList = nullptr;
    QString m_strGifPath;
    QMovie m_ProcessingMovie;
    QThread m_WorkerThread;
    SearchThread *m_pWorker = nullptr;
    QByteArray m_baLogoName;
    int m_nSearchState = kResultsState;
};

#endif
