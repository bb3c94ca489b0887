// The status layer: the full-window overlay that tells the user why no
// picture can be shown or what is going on (no stick, no signal with the
// channel search and the saved-list chooser, a list loading and loaded, an
// update running, done or failed). An integer mode picks the page; the
// switch is deferred through a page-switch worker. The content stays in a
// centred 16:9 box, and fonts and paddings follow the scale factor that the
// main window hands in.
#ifndef TAVELLO_VIEWS_START_LAYER_H
#define TAVELLO_VIEWS_START_LAYER_H

#include "ui_layer.h"

#include "help_row.h"

#include <QRect>
#include <QString>
#include <QWidget>

class LoadChannelListView;

class Layer : public QWidget, public Ui_Layer {
    Q_OBJECT

public:
    // The pages' modes; any other value selects no page.
    enum LayerMode {
        kNoStick = 0,
        kNoSignal = 1,
        kLoadingList = 3,
        kListLoaded = 4,
        kUpdating = 5,
        kUpdateOk = 6,
        kUpdateFail = 7,
    };

    // The name under which the first scan's list is saved when the user
    // gave none; the chooser never offers it.
    static const QString kFirstScanListName;

    explicit Layer(QWidget *parent = nullptr);

    void RetranslateTexts();
    // Stores the mode, hides every page's contents and lets a worker show
    // the page of the stored mode in a later turn of the event loop.
    void SetMode(int mode);
    int GetMode() const;
    void SetUpdateProgress(int value);
    void ResetUpdateProgress();
    // The Update button of the failed-update page. A hide stays in force
    // when the page is shown again, until ShowUpdateButton.
    void ShowUpdateButton();
    void HideUpdateButton();
    void SetScaleFactor(double scale);

    // The largest 16:9 box in the rectangle, one pixel wider on each side
    // (CentredContentBox).
    static QRect CalcVideoRect(const QRect &rect);

    // How long after a choice in the chooser the choice is reported
    // (5000 ms; tests shorten it).
    void SetLoadingDelay(int milliseconds);

signals:
    void ChannelSearchSignal();
    void UpdateSignal();
    void LoadingChannelListSignal(const QString &strName);
    void LoadSucceedCloseSignal();

private slots:
    void on_ChannelsearchButton_clicked();
    void on_ChangelistButton_clicked();
    void on_closeButton_clicked();
    void on_closeButton_2_clicked();
    void on_helpTextButton_6_clicked();
    void on_helpTextButton_7_clicked();
    void on_helpTextButton_9_clicked();
    void on_helpTextButton_10_clicked();
    void on_updateButton_clicked();
    void ChannelListItemClicked(const QString &strName);
    void LoadingChannelList();
    void ProgressBarRadius(int nValue);
    void handleResults();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The rows of the pages noTVSignalPage, noStickPage, loadingListPage and
    // updateFailPage (rows 6, 7, 9 and 10 of the form).
    enum HelpRowIndex { kHelpRow6, kHelpRow7, kHelpRow9, kHelpRow10, kHelpRows };

    void InitWindow();
    void InitChildren();
    void ConnectSignals();
    void SetHomePageLinks();
    QWidget *PageOfMode(int mode) const;
    void ShowPageChildren(QWidget *page);
    void HideHelpLinks();
    void ShowHelpLinks(const HelpRow &row);
    void HideChannelListChooser();
    void PlaceChannelListChooser();
    void ApplyScaledStyles(double scale);
    QString FontSizeStyle(int pixels) const;
    QString PaddingStyle() const;
    QString ButtonStyle() const;
    void ApplyProgressBarRadius();
    void SquareProgressEnd();

    LoadChannelListView *m_pLoadChannelListView = nullptr;
    int m_nListCount = 0;
    int m_nMode = 2;
    double m_dScale = 1.0;
    int m_nRadius = 0;
    bool m_bUpdateButtonHidden = false;
    int m_nLoadingDelay = 5000;
    HelpRow m_helpRows[kHelpRows]{};
};

#endif
