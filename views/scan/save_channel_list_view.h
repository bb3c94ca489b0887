// The small box on the start screen's result page in which the user names
// the channel list that the first channel search has found: an input page
// (caption, name field, Save) and a page that shows the name under which
// the list was saved. The start screen places, scales, opens and hides it.
#ifndef TAVELLO_VIEWS_SCAN_SAVE_CHANNEL_LIST_VIEW_H
#define TAVELLO_VIEWS_SCAN_SAVE_CHANNEL_LIST_VIEW_H

#include "ui_save_channel_list_view.h"

#include <QString>
#include <QWidget>

class SaveChannelListView : public QWidget, public Ui_SaveChannelListView {
    Q_OBJECT

public:
    // The box's pages.
    enum Page { kInputPage = 0, kShowPage = 1 };

    explicit SaveChannelListView(QWidget *parent = nullptr);

    void RetranslateTexts();
    // kShowPage shows the saved name; any other value the input page.
    void SetPage(int page);
    void SetScaleFactor(double factor);

signals:
    void SaveChannelListSignal(QString listName);

private slots:
    void on_SaveChannelButton_clicked();

private:
    void InitPlaceholder();
    void ApplyScale(double factor);

    double m_dScale = 1.0;
};

#endif
