// KvPlayer: play-list creation and channel sorting. The slots are declared and wired; their bodies
// come with the main-window issue that builds this concern.
#include "kv_player.h"

#include "play_list_stores.h"

void KvPlayer::ChannelSortingCustomHaveChanageItem() {}

void KvPlayer::CreateChannelList(int) {}

void KvPlayer::EpgDateTimeChangeSlot() {}

void KvPlayer::EpgEventInfoChangeSlot(EPG_EventChangeInfo_t *, int) {}

void KvPlayer::PlayListHaveChanage() {}

void KvPlayer::PlayListRefreshTimerTimeOutSlot() {}

namespace {

// Releases every entry of a store from the last to the first and empties it.
void FreeStore(PlayListDataBase *store) {
    if (!store) {
        return;
    }
    for (int i = store->GetCount() - 1; i >= 0; --i) {
        store->DeleteNodeAndContent(i);
    }
    store->ClearNode();
}

} // namespace

void KvPlayer::FreeOriginalList() {
    FreeStore(m_originalList);
}

void KvPlayer::FreeCustomList() {
    FreeStore(m_customList);
}

void KvPlayer::FreeDeletedList() {
    FreeStore(m_deletedList);
}
