// The channel-search chooser beside the settings menu: the title "Channel
// search" and the two choices Automatic and Manual. A click checks the
// chosen button, unchecks the other and tells the main window which search
// to start. The panel paints its own dark body with a shadow strip at its
// right edge.
#ifndef TAVELLO_VIEWS_SCAN_SEARCH_CHANNEL_VIEW_H
#define TAVELLO_VIEWS_SCAN_SEARCH_CHANNEL_VIEW_H

#include "ui_search_channel_view.h"

#include <QString>
#include <QWidget>

class SearchChannelView : public QWidget, public Ui_SearchChannelView {
    Q_OBJECT

public:
    // The width of the shadow strip at the right edge.
    static constexpr int kShadowWidth = 17;

    explicit SearchChannelView(QWidget *parent = nullptr);

    void RetranslateTexts();
    void UncheckButtons();

signals:
    void AutomaticBtClicked();
    void ManualBtClicked();

public slots:
    void AutomaticBtClickedSlot();
    void ManualBtClickedSlot();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shadowPath_;
};

#endif
