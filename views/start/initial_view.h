// The start screen: the full-window overlay that leads the first run from
// the loading page through the welcome pages (channel search, updates, get
// started) to the first channel search with its growing rows of found
// channels, its result page (start watching, search again, save the list
// under a name) and its failure pages with the stick's ID and versions.
// An integer mode picks the page; the switch is deferred through a
// page-switch worker. The content stays in a centred 16:9 box, and fonts
// and paddings follow the scale factor that the main window hands in. The
// view never talks to the receiver except to have the found list saved.
#ifndef TAVELLO_VIEWS_START_INITIAL_VIEW_H
#define TAVELLO_VIEWS_START_INITIAL_VIEW_H

#include "ui_initial_view.h"

#include "help_row.h"
#include "see_through_shape.h"

#include "si/search.h"

#include <QDateTime>
#include <QList>
#include <QMovie>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidgetItem;
class SaveChannelListView;
class SearchListItem;

class InitialView : public QWidget, public Ui_InitialView {
    Q_OBJECT

public:
    // The page modes; any other value selects no page.
    enum InitialMode {
        kLoading = 0,
        kWelcomeSearch = 1,
        kWelcomeGetStarted = 2,
        kFirstUpdate = 3,
        kUpdate = 4,
        kSearching = 5,
        kSearchSucceed = 6,
        kSearchFailed = 7,
        kSearchRepeat = 8,
        kBackToNoSignalView = 9,
        kBackToMenuAutoSearch = 10,
    };

    explicit InitialView(QWidget *parent = nullptr);

    void RetranslateTexts();
    // Stores the mode, hides every page's contents and lets a worker show
    // the page of the stored mode in a later turn of the event loop.
    void SetMode(int mode);
    int GetMode() const;
    void SetGetStartEnabled(bool enabled);
    void SetScaleFactor(double factor);

    // Search starts of the main window: from the status layer's no-signal
    // page and from the menu.
    void StartSearchFromLayer();
    void StartSearchFromMenu();
    // The receiver's answer to a save of the found list into folder. A list
    // that is not on disk, or whose name the index file could not keep, is
    // taken back: the list that was current before is current again, the
    // index is as before and the save box asks for a name again. True when
    // the save is complete (or was not one of this view's), false when the
    // user must be told that the list was not saved.
    bool ChannelListSaveAnswered(const QString &folder, bool saved);
    // The feed of a running search, one progress record at a time.
    void SetFoundChannelCount(int count);
    void SetSearchProgress(int percent);
    void AddFoundChannels(const SearchProgressInfo_t *info);
    void ClearSearchingList();
    void ClearResultList();

    // The ID box of the repeat page, filled from the stick's information.
    void SetTavelloId(const QString &key);
    void SetSoftwareVersion(const QString &version);
    void SetFirmwareVersion(const QString &version);

    // The largest 16:9 box in the rectangle, one pixel wider on each side
    // (CentredContentBox).
    static QRect CalcVideoRect(const QRect &rect);

    // The clock that stamps the folder of a newly saved list (the current
    // local date and time unless a test sets another).
    void SetClock(std::function<QDateTime()> clock);

signals:
    void StartSearchSignal();
    void CancelSearchSignal();
    void GetStartSignal();
    void SaveChannelListSignale();
    void WelcomeGetStartSignal();
    void UpdateSinal();
    void CancelBackToNoSignalView();
    void CancelBackToMenuAutoSearch();

private slots:
    void on_ChannelsearchButton_clicked();
    void on_CancelSearchButton_clicked();
    void on_SearchStartButton_clicked();
    void on_Search_ChannelSearchButton_clicked();
    void on_Search_SaveListButton_clicked();
    void on_SearchFailed_CnSearchButton_clicked();
    void on_SearchFailed_CancelButton_clicked();
    void on_SupportpageButton_clicked();
    void on_SearchRepeatSearchButton_clicked();
    void on_welcomeStartButton_clicked();
    void on_firstUpdateButton_clicked();
    void on_UpdateButton_clicked();
    void on_helpTextButton_clicked();
    void on_helpTextButton_2_clicked();
    void on_helpTextButton_3_clicked();
    void on_helpTextButton_4_clicked();
    void on_helpTextButton_5_clicked();
    void on_helpTextButton_6_clicked();
    void on_helpTextButton_7_clicked();
    void on_leftButton_clicked();
    void on_rightButton_clicked();
    void SaveChannelListSlot(QString listName);
    void ListWidgetResize();
    void ProgressBarRadius(int nValue);
    void handleResults();
    void SetStartWaitingPixmap(int nIndex);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The help footers by the suffix of their object names (none, _2 to _7).
    enum FooterIndex {
        kFooterWelcome,
        kFooterSearching,
        kFooterSucceed,
        kFooterFailed,
        kFooterRepeat,
        kFooterWelcomeStart,
        kFooterStart,
        kFooters
    };

    void InitFooters();
    void InitWindow();
    void InitPages();
    void ConnectSignals();
    void SetHomePageLinks();
    void StartSearch(int returnMode);
    void ShowPageWidgets(QWidget *page);
    void HideAllPages();
    void HideLinkRows();
    void ShowFooterLinks(FooterIndex footer);
    void HideSaveBox();
    void PlaceSaveBox();
    void ApplyScale(double s);
    void ApplyProgressRadius();
    void SquareProgressEnd();
    void SetRowGeometry(QListWidget *list, SearchListItem *row) const;
    void ResizeRows(QListWidget *list, const QList<QListWidgetItem *> &rows);
    QListWidgetItem *InsertRow(QListWidget *list, SearchListItem *row);
    void ShowArrow(QPushButton *button, const char *picture);
    QString SaveFolderFor(const QString &listName) const;

    // A save the receiver has not answered yet, with what it replaced.
    struct PendingSave {
        QString name;
        QString folder;
        QString previousCurrent;
        QString previousFolderOfName;
        QString previousLastSavedName;
        bool indexWritten = false;
    };
    QList<PendingSave> m_pendingSaves;

    int m_nReturnMode = kWelcomeSearch;
    int m_nMode = kLoading;
    QString m_strSkinPath;
    QString m_strLastSavedName;
    SaveChannelListView *m_pSaveChannelListView = nullptr;
    bool m_bSaveBoxShown = false;
    int m_nFoundCount = 0;
    QList<QListWidgetItem *> m_searchingItems;
    QList<QListWidgetItem *> m_resultItems;
    double m_dScale = 1.0;
    int m_nRadius = 0;
    QRect m_lastPaintedRect;
    QMovie m_loadingMovie;
    // The "Get started" page lies over the picture: without compositing
    // the window keeps only what that page draws solidly.
    SeeThroughShape *m_shape = nullptr;
    HelpRow m_footers[kFooters]{};
    std::function<QDateTime()> m_clock;
};

#endif
