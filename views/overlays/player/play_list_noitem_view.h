// The page the main window shows in place of the play-list panel while the
// panel has no rows: "No Channels / Available", centred.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_NOITEM_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_NOITEM_VIEW_H

#include "ui_play_list_noitem_view.h"

#include <QWidget>

class PlayListNoitemView : public QWidget, public Ui_PlayListNoitemView {
    Q_OBJECT

public:
    explicit PlayListNoitemView(QWidget *parent = nullptr);

    void RetranslateTexts();
};

#endif
