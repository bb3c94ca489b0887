// KvPlayer: the start-page choice and the start-screen slots. The slots are declared and wired;
// their bodies come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::CancelBackToMenuAutoSearchPro() {}

void KvPlayer::CancelBackToNoSignalViewPro() {}

void KvPlayer::ChannelForceSacnSlot() {}

void KvPlayer::GetStartPro() {}

void KvPlayer::KvPlayerCheckUpdate(bool) {}

void KvPlayer::KvPlayerConnectInternet(bool) {}

void KvPlayer::LayerChannelSearchPro() {}

void KvPlayer::MenuAoutSearchClickedPro() {}

void KvPlayer::SaveChannelListPro() {
    ClearChannelLists();
    CreateChannelList(2);
    m_haveSavedLists = true;
}

void KvPlayer::SetLastOfflineTimeSlot() {}

void KvPlayer::WelcomeGetStartPro() {}
