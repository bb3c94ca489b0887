// The settings singleton's part in the channel lists and play lists: the
// channel list in use, the play-lists-changed mark, whether the stores hold
// the lists that the saves write, and the deleted list it empties at the
// end.
#include "kv_player_manager.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "saved_list_folders.h"
#include "settings.h"

void KvPlayerManager::SetCurrentChannelList(const QString &folder) {
    currentChannelList_ = folder;
    QSettings *store = Settings::settings();
    store->beginGroup(QStringLiteral("CurrentChannelListConfig"));
    store->setValue(QStringLiteral("CurrentChannelList"), folder);
    store->endGroup();
    store->sync();
}

QString KvPlayerManager::GetCurrentChannelList() const {
    return currentChannelList_;
}

bool KvPlayerManager::CurrentChannelListFound() const {
    return LoadableChannelList(currentChannelList_);
}

void KvPlayerManager::SetPlayListChanged(bool changed) {
    playListChanged_ = changed;
}

// See docs/decisions/0007-lists-held-during-a-search.md.
void KvPlayerManager::SetPlayListsHeld(bool held) {
    playListsHeld_ = held;
}

bool KvPlayerManager::PlayListsHeld() const {
    return playListsHeld_;
}

void KvPlayerManager::ClearDeletePlayList() {
    AssertPlayListLocked("KvPlayerManager::ClearDeletePlayList");
    PlayListDataBase *deleted = GetDeletedPlayListDataBase();
    for (int i = deleted->GetCount() - 1; i >= 0; --i) {
        deleted->DeleteNodeAndContent(i);
    }
    deleted->ClearNode();
}
