// One row of the play-list panel: the channel's logo (or its name as plain
// text) on the left; the present event's time span, its title in a label
// that scrolls while the pointer is over the row, and the elapsed part of
// the event on the right. The list widget writes the values; the row keeps
// nothing else.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_ITEM_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_ITEM_H

#include "ui_play_list_item.h"

#include "play_list_row_widget.h"

class PlayListItem : public PlayListRowWidget, public Ui_PlayListItem {
    Q_OBJECT

public:
    explicit PlayListItem(QWidget *parent = nullptr);

    void SetLogo(const QString &logo) override;
    // Only a text other than the full text shown changes the title, so a
    // running marquee keeps its place on a refresh.
    void SetTitle(const QString &title) override;
    void SetTime(const QString &time) override;
    // A value outside 0 to 100 leaves the bar as it is.
    void SetProgress(const int &progress) override;

protected:
    // Entering the row anywhere starts the title's marquee, leaving it
    // stops it.
    bool event(QEvent *event) override;
};

#endif
