// KvPlayer: channel switching. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::ChannelNeedUpdate() {}

void KvPlayer::ChannelUpdateSlot(int) {}

void KvPlayer::ForceTuneSlot(dvb_service_t *) {}
