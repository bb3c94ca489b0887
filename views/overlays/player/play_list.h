// The channel-list panel over the video: a frameless, translucent window
// holding the play-list list widget, one row per entry of the current play
// list. Clicks and double clicks on rows go to the main window as entry
// indices; a row dragged to another place moves the entry in the current
// play list and, while the sync flag is 1, in the custom channel list too,
// and the rows are filled again in the new order; the selection is then
// the main window's to set.
//
// Reload and RefreshItems read the entries' display records: the caller
// holds PlayListMutex around them. ItemMove takes the lock itself.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_H

#include "ui_play_list.h"

#include "play_list_entry.h"

#include <QVector>
#include <QWidget>

class PlayListDataBase;

class PlayList : public QWidget, public Ui_PlayList {
    Q_OBJECT

public:
    explicit PlayList(QWidget *parent = nullptr);

    // The panel has no texts of its own.
    void RetranslateTexts();
    // One row per entry of the current list, in list order.
    void Reload();
    // Removes every row; the stores are untouched.
    void Clear();
    // Null for an index not below the current list's count.
    dvb_service_t *GetServiceAt(unsigned int index);
    PlaylistItemInfo *GetItemAt(unsigned int index);
    // Entries of the current list (not rows).
    int GetCount();
    // Selects the row and makes it current; nothing for a missing row; no
    // click signal.
    void SetCurrentIndex(const int &index);
    // True while the list widget has no row.
    bool IsEmpty();
    // Title, time and progress of every row from its entry's record.
    void RefreshItems();
    void SetSyncCustomList(int sync);

signals:
    void ItemClickedSig(int nIndex);
    void ItemDoubleClickedSig(int nIndex);
    void ItemHaveMoved();

public slots:
    void ItemClicked(int nIndex);
    void ItemDoubleClicked(int nIndex);
    // After the list widget reported a drop: the move in the stores, then
    // the rows in the new order at the same scroll position.
    void ItemMove(int startIndex, int endIndex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The display records of the current list's entries, in list order
    // (null for an entry without one).
    QVector<ChannelsItem *> Records();

    PlayListDataBase *currentList_;
    PlayListDataBase *originalList_;
    PlayListDataBase *customList_;
    int syncCustomList_ = 1;
};

#endif
