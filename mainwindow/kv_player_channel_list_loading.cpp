// KvPlayer: channel-list loading and the stick update request. The slots are declared and wired;
// their bodies come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::LoadPlayListChannelListPro(const QString &) {}

void KvPlayer::LoadSucceedClosePro() {}
