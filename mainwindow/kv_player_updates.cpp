// KvPlayer: update downloads and installation. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::DownLoadConfigFileError(QString) {}

void KvPlayer::DownLoadConfigSucceed() {}

void KvPlayer::DownLoadErrorSlot(QString) {}

void KvPlayer::DownLoadProgressSlot(int) {}

void KvPlayer::DownLoadSucceed() {}

void KvPlayer::LayerUpdatePro() {}

void KvPlayer::StickUpdatingPro() {}

void KvPlayer::Update4ExitBtClicked() {}

void KvPlayer::Update4RetryBtClicked() {}

void KvPlayer::WelcomeUpdatePro() {}

void KvPlayer::RestoreSetup() {}

void KvPlayer::ForceUpdateDevice() {}

void KvPlayer::ForceUpdateplayer() {}
