// The settings singleton's part in the channel lists and play lists: the
// channel list in use, the play-lists-changed mark and the files saved at
// the end.
#include "kv_player_manager.h"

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

void KvPlayerManager::SetPlayListChanged(bool changed) {
    playListChanged_ = changed;
}

// The stores, the index file and the custom and deleted play-list files
// come with the play-list entries; until then there is nothing to read,
// save or clear.
void KvPlayerManager::ClearDeletePlayList() {}

void KvPlayerManager::LoadChannelListNames() {}

void KvPlayerManager::SaveChannelListNames() {}

void KvPlayerManager::SaveCustomPlayList() {}

void KvPlayerManager::SaveDeletePlayList() {}
