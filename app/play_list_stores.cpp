/*
 * Holds the four play lists, each a store of entry pointers that is created when first asked for.
 * The functions that change a store's list assert that the caller holds PlayListMutex; lookups and
 * counts do not. Since the lists hold only pointers, taking an entry out and releasing it are
 * separate matters, and sorting rearranges the same entries without copying them.
 */
#include "play_list_stores.h"

#include "kv_player_manager.h"
#include "play_list_mutex.h"

#include <QMap>

#include <atomic>

namespace {

// Read by the guide refresh thread under PlayListMutex.
std::atomic<PlayListDataBase *> g_current{nullptr};
std::atomic<PlayListDataBase *> g_original{nullptr};
std::atomic<PlayListDataBase *> g_custom{nullptr};
std::atomic<PlayListDataBase *> g_deleted{nullptr};

PlayListDataBase *MadeOnFirstUse(std::atomic<PlayListDataBase *> &store) {
    PlayListDataBase *instance = store.load();
    if (instance == nullptr) {
        instance = new PlayListDataBase;
        store.store(instance);
    }
    return instance;
}

void Free(std::atomic<PlayListDataBase *> &store) {
    // The pointer is cleared as it is read, so a second call deletes null, which does nothing, and
    // a later getter makes a new store.
    delete store.exchange(nullptr);
}

// Same service: service id, original network id and frequency.
bool SameService(const dvb_service_t &a, const dvb_service_t &b) {
    return a.m_stService.m_dwServiceId == b.m_stService.m_dwServiceId &&
           a.m_stService.m_dwNetId == b.m_stService.m_dwNetId &&
           a.m_stService.m_dwFrqn == b.m_stService.m_dwFrqn;
}

// The entry's place in the channel order; negative results, including the -1 for an entry without
// a name, put it among the unknown ones in SortByChannelOrder.
int ChannelOrderPosition(const PlaylistItemInfo &item) {
    if (item.pChannelsItem == nullptr || item.pChannelsItem->channelsName == nullptr) {
        return -1;
    }
    return KvPlayerManager::GetInstance()->GetChannelOrderIndex(item.pChannelsItem->channelsName);
}

} // namespace

bool PlayListDataBase::ContainsService(pPlaylistItemInfo_t item) const {
    if (item == nullptr || item->pServiceInfo == nullptr) {
        return false;
    }
    for (const PlaylistItemInfo *entry : list_) {
        if (entry == nullptr) {
            continue;
        }
        if (entry->pServiceInfo == nullptr) {
            return false;
        }
        if (SameService(*entry->pServiceInfo, *item->pServiceInfo)) {
            return true;
        }
    }
    return false;
}

// The index of the first match when several entries have the same service, or -1. Null entries and
// entries without a service record are passed over.
int PlayListDataBase::IndexOfService(pPlaylistItemInfo_t item) const {
    if (item == nullptr || item->pServiceInfo == nullptr) {
        return -1;
    }
    for (int i = 0; i < list_.size(); ++i) {
        const PlaylistItemInfo *entry = list_.at(i);
        if (entry != nullptr && entry->pServiceInfo != nullptr &&
            SameService(*entry->pServiceInfo, *item->pServiceInfo)) {
            return i;
        }
    }
    return -1;
}

void PlayListDataBase::Sort(int mode) {
    AssertPlayListLocked("PlayListDataBase::Sort");
    if (mode != 1) {
        return;
    }
    QList<PlaylistItemInfo *> sorted;
    SortByChannelOrder(list_, sorted);
    // Null entries are gone after this, because SortByChannelOrder does not file them, so the
    // count can shrink.
    list_ = sorted;
}

// Files the entries by position and appends them to output, which is not cleared first. QMap
// iterates in ascending key order, and prepend reverses entries that share a position: A at 2, B
// unknown, C at 0 and D at 2 give C, D, A, B.
void PlayListDataBase::SortByChannelOrder(const QList<PlaylistItemInfo *> &input,
                                          QList<PlaylistItemInfo *> &output) {
    QMap<int, QList<PlaylistItemInfo *>> byPosition;
    QList<PlaylistItemInfo *> unknown;
    for (PlaylistItemInfo *item : input) {
        if (item == nullptr) {
            continue;
        }
        const int position = ChannelOrderPosition(*item);
        if (position < 0) {
            unknown.append(item);
        } else {
            byPosition[position].prepend(item);
        }
    }
    for (const QList<PlaylistItemInfo *> &filed : byPosition) {
        output.append(filed);
    }
    output.append(unknown);
}

void PlayListDataBase::AddNode(pPlaylistItemInfo_t item) {
    AssertPlayListLocked("PlayListDataBase::AddNode");
    list_.append(item);
}

void PlayListDataBase::AddNodes(QList<PlaylistItemInfo *> nodes) {
    AssertPlayListLocked("PlayListDataBase::AddNodes");
    list_.append(nodes);
}

void PlayListDataBase::InsertNode(int Index, pPlaylistItemInfo_t item) {
    AssertPlayListLocked("PlayListDataBase::InsertNode");
    // An index equal to the count is allowed and appends; anything beyond is ignored, and the item
    // then stays with the caller.
    if (Index >= 0 && Index <= list_.size()) {
        list_.insert(Index, item);
    }
}

void PlayListDataBase::DeleteNodeAndContent(int Index) {
    AssertPlayListLocked("PlayListDataBase::DeleteNodeAndContent");
    if (Index >= 0 && Index < list_.size()) {
        // Taken out of the list before it is released, so the list does not hold a pointer to a
        // freed entry.
        FreePlaylistItem(list_.takeAt(Index));
    }
}

void PlayListDataBase::DeleteNode(int Index) {
    AssertPlayListLocked("PlayListDataBase::DeleteNode");
    if (Index >= 0 && Index < list_.size()) {
        // Only the pointer leaves the list. The entry stays allocated, so someone else must hold
        // it or release it.
        list_.removeAt(Index);
    }
}

void PlayListDataBase::MoveNode(int oriIndex, int endIndex) {
    AssertPlayListLocked("PlayListDataBase::MoveNode");
    if (oriIndex >= 0 && oriIndex < list_.size() && endIndex >= 0 && endIndex < list_.size()) {
        // The end index is the entry's place after the move: moving 0 to 2 in A, B, C, D gives B,
        // C, A, D.
        list_.move(oriIndex, endIndex);
    }
}

void PlayListDataBase::ClearNode() {
    AssertPlayListLocked("PlayListDataBase::ClearNode");
    // Drops the pointers without releasing the entries.
    list_.clear();
}

int PlayListDataBase::GetCount() {
    return list_.size();
}

pPlaylistItemInfo_t PlayListDataBase::GetItemInfo(int index) {
    return index >= 0 && index < list_.size() ? list_.at(index) : nullptr;
}

PlayListDataBase *GetCurrentPlayListDataBase() {
    return MadeOnFirstUse(g_current);
}

PlayListDataBase *GetOriginalPlayListDataBase() {
    return MadeOnFirstUse(g_original);
}

PlayListDataBase *GetCustomPlayListDataBase() {
    return MadeOnFirstUse(g_custom);
}

PlayListDataBase *GetDeletedPlayListDataBase() {
    return MadeOnFirstUse(g_deleted);
}

// The deleted list is not among these; its store is made by the first GetDeletedPlayListDataBase
// call.
void CreatePlayListDataBases() {
    MadeOnFirstUse(g_current);
    MadeOnFirstUse(g_original);
    MadeOnFirstUse(g_custom);
}

// Store pointers obtained earlier are invalid after this call.
void FreePlayListDataBases() {
    AssertPlayListLocked("FreePlayListDataBases");
    Free(g_current);
    Free(g_custom);
    Free(g_original);
    Free(g_deleted);
}
