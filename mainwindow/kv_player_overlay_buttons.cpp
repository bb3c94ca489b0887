// KvPlayer: the entry points over the picture (the main-menu button, the
// channels button's and the MoreInfo button's hover delays), the click on
// a play-list row and the run-time file.
#include "kv_player.h"

#include "overlays/main_menu_button.h"

#include "kv_player_manager.h"

#include "clock.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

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

void KvPlayer::PlaylistItemClicked(int index) {
    m_currentIndex = index;
    SwitchToChannel();
}

void KvPlayer::PlaylistItemDoubleClicked(int) {}

// The run time counts on the monotonic clock from the window's
// construction, so neither a change of the system time nor a long run
// makes it wrong. Nothing reads the file: a plain truncating write will do.
void KvPlayer::SaveRunTime() {
    QFile file(KvPlayerManager::GetInstance()->GetDataPath() + QStringLiteral("RunTime.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug("file not open!");
        return;
    }
    m_lastRunTimeMs = tavello::os::currentClock().nowMs();
    const qint64 seconds = static_cast<qint64>((m_lastRunTimeMs - m_startTimeMs) / 1000);
    QTextStream out(&file);
    out << "App run time: " << seconds << " seconds\t\n";
}
