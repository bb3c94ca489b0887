// Play-list stores: in-memory lists of play-list entries in display order,
// and the four process-wide stores: the current play list (what the
// play-list panel shows and the guide refresh walks), the original channel
// list, the custom channel list and the deleted list.
//
// The stores are not thread-safe themselves: see play_list_mutex.h for who
// holds PlayListMutex when.
#ifndef TAVELLO_APP_PLAY_LIST_STORES_H
#define TAVELLO_APP_PLAY_LIST_STORES_H

#include "play_list_entry.h"

#include <QList>
#include <QObject>

class PlayListDataBase : public QObject {
    Q_OBJECT

public:
    PlayListDataBase() = default;

    // True when an entry's service has the service id, original network id
    // and frequency of item's service (the transport stream id takes no
    // part). Null entries are skipped; a null service record on either side
    // ends the search with false.
    bool ContainsService(pPlaylistItemInfo_t item) const;
    // The position of the first such entry, -1 when there is none.
    int IndexOfService(pPlaylistItemInfo_t item) const;
    // Mode 1: the list in channel order; other modes change nothing.
    void Sort(int mode);
    // Appends the entries of input (null entries skipped) to output by the
    // position of their channel names in the channel order table: position
    // 0 first; entries of one position in the reverse of their input order;
    // names not in the table last, in input order. Changes neither input
    // nor any entry.
    static void SortByChannelOrder(const QList<PlaylistItemInfo *> &input,
                                   QList<PlaylistItemInfo *> &output);

public slots:
    void AddNode(pPlaylistItemInfo_t item);
    void AddNodes(QList<PlaylistItemInfo *> nodes);
    // Index 0 to count; any other index changes nothing.
    void InsertNode(int Index, pPlaylistItemInfo_t item);
    // Releases the entry at Index (FreePlaylistItem) and removes it; an
    // index outside the list changes nothing.
    void DeleteNodeAndContent(int Index);
    // Removes the entry at Index without releasing it; an index outside the
    // list changes nothing.
    void DeleteNode(int Index);
    // Moves the entry at oriIndex to endIndex, the others keeping their
    // order; nothing happens unless both are inside the list.
    void MoveNode(int oriIndex, int endIndex);
    // Empties the list; no entry is released.
    void ClearNode();
    int GetCount();
    // Null for an index outside the list.
    pPlaylistItemInfo_t GetItemInfo(int index);

private:
    QList<PlaylistItemInfo *> list_;
};

// The four stores; each getter makes its store on first use.
PlayListDataBase *GetCurrentPlayListDataBase();
PlayListDataBase *GetOriginalPlayListDataBase();
PlayListDataBase *GetCustomPlayListDataBase();
PlayListDataBase *GetDeletedPlayListDataBase();
// Makes the current, original and custom stores (those not made yet); the
// program entry calls it before any other thread uses them.
void CreatePlayListDataBases();
// Deletes the current, custom, original and deleted stores, those that
// exist, without releasing any entry: the owner releases the entries of
// the original, custom and deleted lists first. The caller holds
// PlayListMutex.
void FreePlayListDataBases();

#endif
