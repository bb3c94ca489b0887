// KvPlayer: loading a saved channel list into the receiver (the current one
// at start, or one picked on the status layer), the status layer's steps
// while it loads, the stick's software request and the stick state.
#include "kv_player.h"

#include "settings/setting_view.h"
#include "start/layer.h"

#include "channel_list_index.h"
#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "play_list_mutex.h"
#include "si/search.h"
#include "stick/app/upgrade.h"

#include <QDebug>

#include <algorithm>

namespace {

// Asks the search task to load "channellist.txt" from the folder.
void SendLoadChannelList(const QString &folder) {
    const QByteArray bytes = folder.toUtf8();
    SEARCH_SendCmd(SEARCH_CMD_LOAD_CHANNEL_LIST, bytes.constData(), bytes.size());
}

} // namespace

void KvPlayer::LoadPlayListFiles() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    PlayListLock lock;
    manager->LoadCustomPlayList();
    manager->LoadDeletePlayList();
    manager->SetPlayListsHeld(true);
}

// See docs/decisions/0006-no-signal-cancel-reloads-the-list.md.
void KvPlayer::ReloadCurrentChannelList() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    // Lists that were not emptied are not loaded a second time over
    // themselves.
    if (manager->PlayListsHeld()) {
        return;
    }
    // Not held, they may still hold what an update built from the receiver's
    // list while a search ran: the files replace that, not add to it.
    ClearChannelLists();
    LoadPlayListFiles();
    SendLoadChannelList(manager->GetCurrentChannelList());
}

void KvPlayer::LoadCurrentChannelList() {
    ClearChannelLists();
    m_playListChanged = false;
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->SetPlayListChanged(false);
    LoadPlayListFiles();
    const QString folder = manager->GetCurrentChannelList();
    m_playbackEnabled = true;
    m_startDone = true;
    SendLoadChannelList(folder);
    m_welcomeTimer.start(m_options.timings.welcomeMs);
}

void KvPlayer::LoadPlayListChannelListPro(const QString &strName) {
    ChnanelListDataBase *index = GetChnanelListDataBase();
    const QString folder = index ? index->Value(strName) : QString();
    if (folder.isEmpty()) {
        // Loading nothing would forget the user's current list.
        qWarning() << "channel list" << strName << "is not known; the current list stays";
        HidelayerView();
        return;
    }
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->SetCurrentChannelList(folder);
    ClearChannelLists();
    m_playListChanged = false;
    manager->SetPlayListChanged(false);
    LoadPlayListFiles();
    m_playbackEnabled = true;
    m_startDone = true;
    m_startSignalRegained = false;
    SendLoadChannelList(folder);
}

void KvPlayer::LoadPlayListChannelListStatePro() {
    if (!m_layerShown || m_statusLayer->GetMode() != 3) {
        return;
    }
    m_statusLayer->SetMode(4);
    m_welcomeTimer.start(m_options.timings.welcomeMs);
    m_layerHideTimer.start(m_options.timings.layerHideMs);
    m_startSignalRegained = false;
}

void KvPlayer::LoadSucceedClosePro() {
    m_layerHideTimer.stop();
    HidelayerView();
}

void KvPlayer::SendStickUpdateParams() {
    if (!m_stickSoftwareStored || !m_stickInfoReceived) {
        return;
    }
    const QStringList fields = {m_updateManager->GetStickManufactid(),
                                m_updateManager->GetStickHardwareVersion(),
                                m_updateManager->GetStickVariant(), QStringLiteral("0"),
                                m_updateManager->GetStickLoaderSequenceNumber()};
    if (!m_stickRunsLoader) {
        RestoreSetup();
    }
    const bool incomplete =
        std::any_of(fields.begin(), fields.end(), [](const QString &f) { return f.isEmpty(); });
    if (incomplete) {
        ChooseStartPageWithoutStickUpdate();
        return;
    }
    m_stickUpdateParams = fields.join(QLatin1Char('#'));
    const QByteArray bytes = m_stickUpdateParams.toUtf8();
    SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, bytes.constData(),
                        static_cast<uint32_t>(bytes.size()));
}

void KvPlayer::ChooseStartPageWithoutStickUpdate() {
    m_stickReportsTimer.stop();
    if (m_stickRunsLoader || m_stickUpdateAtStart) {
        ForceUpdateDevice();
    } else if (m_playerUpdateAtStart) {
        ForceUpdateplayer();
    } else {
        m_stickUpdateChecked = true;
        KvPlayerConnectInternet(m_internetConnected);
    }
}

// The stick's module is ready but it has not said all the start needs
// (a stick that never asks for new software, or answers lost on the way):
// the start goes on as without an update description, rather than showing
// "loading" for ever.
void KvPlayer::StickReportsOverduePro() {
    if (m_stickUpdateChecked || m_stickState != 2) {
        return;
    }
    QStringList missing;
    if (!m_stickInfoReceived) {
        missing << QStringLiteral("the device information");
    }
    if (!m_stickSoftwareStored) {
        missing << QStringLiteral("the software-stored report");
    }
    if (missing.isEmpty()) {
        missing << QStringLiteral("the answer to the update question");
    }
    qWarning().noquote() << QStringLiteral(
                                "The stick's start reports did not all come within %1 ms "
                                "(missing: %2); the start goes on without its update check")
                                .arg(m_options.timings.stickReportsMs)
                                .arg(missing.join(QStringLiteral(", ")));
    if (!m_stickRunsLoader) {
        RestoreSetup();
    }
    ChooseStartPageWithoutStickUpdate();
}

void KvPlayer::SetStickState(int state) {
    m_stickState = state;
    m_settingView->SetCiMenuEnabled(state == 2);
    m_settingView->SetTavelloTVServiceEnabled(state == 2);
}
