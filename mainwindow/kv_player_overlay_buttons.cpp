// KvPlayer: the buttons over the picture: the main-menu button's click, the
// channels and MoreInfo buttons' hover delays and clicks.
#include "kv_player.h"

#include "overlays/player/main_menu_button.h"

void KvPlayer::MainButtonClicked() {
    ShowMainMenu();
    HidePlayerListView();
    HideMediaInfoView();
    HideMainMenuBt();
}

// Resting on a button opens its panel; leaving it before the delay ends
// opens nothing.

void KvPlayer::ChannelsBtHoverEnter() {
    m_channelsBtHoverTimer.start(m_options.timings.channelsBtHoverMs);
}

void KvPlayer::ChannelsBtHoverLeave() {
    if (m_channelsBtHoverTimer.isActive()) {
        m_channelsBtHoverTimer.stop();
    }
}

void KvPlayer::MoreInfoBtHoverEnter() {
    m_moreInfoHoverTimer.start(m_options.timings.moreInfoHoverMs);
}

void KvPlayer::MoreInfoBtHoverLeave() {
    if (m_moreInfoHoverTimer.isActive()) {
        m_moreInfoHoverTimer.stop();
    }
}

void KvPlayer::ChannelsBtClicked() {
    if (stackedWidget->currentWidget() == startPage) {
        return;
    }
    ShowMainMenuBt();
    ShowPlayerListView();
    m_mainMenuButton->raise();
    HideChannelsBt();
}

void KvPlayer::MoreInfoBtClicked() {
    ShowMainMenuBt();
    ShowMediaInfoView();
    m_mainMenuButton->raise();
    HideProgress();
}
