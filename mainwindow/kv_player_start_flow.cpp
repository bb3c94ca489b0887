// KvPlayer: which page the start screen shows once the stick has answered
// its update question, the player's update check, the last online time, and
// the start screen's and the status layer's buttons that lead from the start
// screen to playback.
#include "kv_player.h"

#include "last_online_sync_date.h"
#include "overlay_geometry.h"

#include "overlays/player/uimessage_box.h"

#include "settings/sw_updates_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "kv_player_manager.h"
#include "kv_update_manager.h"

#include <QDateTime>

namespace {

// The first connected report of the run records the online time once.
bool g_firstConnectedReportSeen = false;

} // namespace

void KvPlayer::KvPlayerConnectInternet(bool connected) {
    if (connected) {
        if (connected != m_internetConnected && !m_updateManager->IsDownloading()) {
            m_updateManager->CheckUpdate();
        }
        m_internetConnected = true;
        if (!g_firstConnectedReportSeen) {
            g_firstConnectedReportSeen = true;
            SetLastOfflineTimeSlot();
        }
    } else {
        m_internetConnected = false;
    }

    // While the stick's update question is open or a forced update waits,
    // the start screen keeps its page.
    if (!m_stickUpdateChecked || m_stickRunsLoader || m_stickUpdateAtStart ||
        m_playerUpdateAtStart) {
        return;
    }
    const bool updateAvailable = connected && (m_playerUpdateAvailable || m_stickUpdateAvailable);
    int page = m_haveSavedLists ? InitialView::kWelcomeGetStarted : InitialView::kWelcomeSearch;
    if (updateAvailable) {
        page = m_haveSavedLists ? InitialView::kUpdate : InitialView::kFirstUpdate;
    }
    const bool show = (!m_playbackEnabled && !m_initialViewShown) ||
                      m_initialView->GetMode() == InitialView::kLoading ||
                      (connected && m_setupRestored);
    if (show) {
        m_initialView->SetMode(page);
        ShowInitialView();
        if (page == InitialView::kWelcomeGetStarted) {
            LoadCurrentChannelList();
        }
    }
    if (connected) {
        m_setupRestored = false;
    }
}

void KvPlayer::KvPlayerCheckUpdate(bool isNeed) {
    m_playerUpdateAvailable = isNeed;
    if (m_startDone) {
        emit PlayerHaveUpdateSig(KvPlayerManager::GetInstance()->GetPlayerVersion(),
                                 m_updateManager->GetNetPlayerVersion(),
                                 m_updateManager->GetPlayerDate(), isNeed);
    }
}

void KvPlayer::SetLastOfflineTimeSlot() {
    if (!m_internetConnected) {
        return;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    KvPlayerManager::GetInstance()->SetLastOfflineTime(now);
    m_swUpdatesView->SetLastOnlineSyncDate(LastOnlineSyncDateText(now));
}

void KvPlayer::GetStartPro() {
    m_startDone = true;
    m_playbackEnabled = true;
    m_welcomeTimer.stop();
    stackedWidget->setCurrentWidget(mediaView);
    HideInitialView();
    SwitchToChannel();
}

void KvPlayer::WelcomeGetStartPro() {
    m_welcomeTimer.stop();
    HideInitialView();
}

void KvPlayer::SaveChannelListPro() {
    ClearChannelLists();
    CreateChannelList(2);
    m_haveSavedLists = true;
}

void KvPlayer::ChannelListSavedSlot(const QString &folder, bool saved) {
    if (m_initialView->ChannelListSaveAnswered(folder, saved)) {
        return;
    }
    m_infoBox->SetTitle(tr("Warning"));
    m_infoBox->SetContent(tr("The channel list could not be saved. Please free some space on "
                             "the disk and search the channels again."));
    m_infoBox->Contentlabel->setWordWrap(true);
    m_infoBox->SetPage(1);
    m_infoBox->show();
    m_infoBox->move(overlay_geometry::Centred(geometry(), m_infoBox->size()));
    m_infoBox->raise();
}

void KvPlayer::CancelBackToNoSignalViewPro() {
    ++m_layerSearchStarts; // the layer's pending hide is void
    // The search emptied the lists: the current channel list comes back,
    // as after a search cancelled from the menu.
    ReloadCurrentChannelList();
    m_statusLayer->SetMode(Layer::kNoSignal);
    ShowlayerView();
    m_initialView->SetMode(InitialView::kWelcomeGetStarted);
}

void KvPlayer::CancelBackToMenuAutoSearchPro() {
    ReloadCurrentChannelList();
    HideInitialView();
}

void KvPlayer::LayerChannelSearchPro() {
    m_initialView->StartSearchFromLayer();
    // See docs/decisions/0016-no-signal-hide-belongs-to-the-latest-start.md.
    // Through the window's own hide, so that the layer is no longer
    // counted as shown and placed again; not when the search was cancelled
    // meanwhile and the layer shows its no-signal page again.
    QTimer::singleShot(200, this, [this, start = ++m_layerSearchStarts] {
        if (start == m_layerSearchStarts) {
            HidelayerView();
        }
    });
}

void KvPlayer::MenuAoutSearchClickedPro() {
    m_initialView->StartSearchFromMenu();
    ShowInitialView();
    HideNoSignalLayer();
}

void KvPlayer::ChannelForceSacnSlot() {
    MenuAoutSearchClickedPro();
}
