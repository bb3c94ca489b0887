// The drop-down of saved channel lists on the status layer's no-signal
// page: a header button and a list of names. The layer fills, sizes, places
// and scales it; a click on a name is reported with that name.
#ifndef TAVELLO_VIEWS_START_LOAD_CHANNEL_LIST_VIEW_H
#define TAVELLO_VIEWS_START_LOAD_CHANNEL_LIST_VIEW_H

#include "ui_load_channel_list_view.h"

#include <QString>
#include <QWidget>

class QListWidgetItem;

class LoadChannelListView : public QWidget, public Ui_LoadChannelListView {
    Q_OBJECT

public:
    explicit LoadChannelListView(QWidget *parent = nullptr);

    void RetranslateTexts();
    void AddChannelList(const QString &name);
    void ClearChannelLists();
    // Row height in pixels, and the rows' font at the stored scale.
    void SetItemHeight(const int &height);
    void SetScaleFactor(double scale);

signals:
    void ItemClickedSignal(const QString &strName);

private slots:
    void ItemClickedPro(QListWidgetItem *item);

private:
    void ConnectSignals();
    void ApplyScaledStyles(double scale);
    QString FontSizeStyle() const;
    QString PaddingStyle() const;
    QString ItemPaddingStyle() const;

    double m_dScale = 1.0;
};

#endif
