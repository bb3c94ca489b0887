// What the play-list view asks of a row widget. The overlays build the row
// itself (PlayListItem); the view creates it through the registered factory
// (list_item_factories.h).
#ifndef TAVELLO_WIDGETS_PLAY_LIST_ROW_WIDGET_H
#define TAVELLO_WIDGETS_PLAY_LIST_ROW_WIDGET_H

#include <QString>
#include <QWidget>

class PlayListRowWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlayListRowWidget(QWidget *parent = nullptr);

    // A path into the skin folder (it holds SkinMarker()) is shown as a
    // picture, any other text as text.
    virtual void SetLogo(const QString &logo) = 0;
    virtual void SetTitle(const QString &title) = 0;
    virtual void SetTime(const QString &time) = 0;
    virtual void SetProgress(const int &progress) = 0;
};

#endif
