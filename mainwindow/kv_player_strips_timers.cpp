// KvPlayer: strips, hover delays, timers and the run-time file. The slots are declared and wired;
// their bodies come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::ChannelsBtClicked() {}

void KvPlayer::ChannelsBtHoverEnter() {}

void KvPlayer::ChannelsBtHoverLeave() {}

void KvPlayer::MainButtonClicked() {}

void KvPlayer::MoreInfoBtClicked() {}

void KvPlayer::MoreInfoBtHoverEnter() {}

void KvPlayer::MoreInfoBtHoverLeave() {}

void KvPlayer::PlaylistItemClicked(int) {}

void KvPlayer::PlaylistItemDoubleClicked(int) {}

void KvPlayer::SaveRunTime() {}
