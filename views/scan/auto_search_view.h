// The automatic channel search screen: the start page asks to check the
// antenna, the searching page shows percent, the channel being scanned and
// the services found and asks before a scan is stopped, the result page
// shows the final counts beside the video preview. The screen only switches
// its pages and reports its buttons; the main window turns the signals into
// search commands and feeds the progress back.
#ifndef TAVELLO_VIEWS_SCAN_AUTO_SEARCH_VIEW_H
#define TAVELLO_VIEWS_SCAN_AUTO_SEARCH_VIEW_H

#include "ui_auto_search_view.h"

#include <QWidget>

class AutoSearchView : public QWidget, public Ui_AutoSearchView {
    Q_OBJECT

public:
    explicit AutoSearchView(QWidget *parent = nullptr);

    // 0 start page without Search, 1 start page ready, 2 searching,
    // 3 complete, 4 not complete, 5 stop question; other values change
    // nothing.
    void SetSearchState(int state);
    void RetranslateTexts();

signals:
    void AutoSearchExit();
    void SearchBtClickedSig();
    void CancelBtClickedSig();
    void ScanAgainBtClickedSig();
    void YesButtonClickedSig();
    void NoButtonClickedSig();

public slots:
    void ExitBtClicked();
    void SearchBtClicked();
    void CancelBtClicked();
    void ScanAgainBtClicked();
    void YesButtonClicked();
    void NoButtonClicked();

    void SetProgreeValue(int m_nValue);
    void SetCurrentChannel(QString m_cName);
    void SetSearchDTVCount(int m_nValue);
    void SetSearchRadioCount(int m_nValue);

protected:
    // A close request of the window system is ignored: the screen is left
    // only through its own buttons, so a running scan is never abandoned
    // behind the main window's back.
    void closeEvent(QCloseEvent *event) override;
};

#endif
