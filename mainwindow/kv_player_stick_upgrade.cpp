// KvPlayer: stick information and stick upgrade events. The slots are declared and wired; their
// bodies come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::NoUpgradeSwSlot() {}

void KvPlayer::StickCamInfoSlot(dongle_info *) {}

void KvPlayer::StickRunLoaderSlot(bool) {}

void KvPlayer::StickStoredSlot(bool) {}

void KvPlayer::StickTriggerStatusSlot(bool) {}

void KvPlayer::StickUpdateAvailableSlot(bool) {}

void KvPlayer::StickUpgradeStatusSlot(bool, const char *) {}
