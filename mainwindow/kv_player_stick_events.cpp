// KvPlayer: the stick coming and going, the signal level and lock, the
// zapper's missing-service reports and the playback graph's reset
// requests.
#include "kv_player.h"

#include "overlays/ci_ca/ci_menu.h"
#include "overlays/player/kv_signale_info.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/play_list.h"
#include "overlays/player/uimessage_box.h"
#include "scan/auto_search_view.h"
#include "scan/manual_search_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "graph/direct_show.h"
#include "osal.h"

namespace {

// Stick events of the controller.
constexpr unsigned int kStickInserted = 5;
// Removal undoes what the other two events and the stick's own reports set up, so a stick inserted
// later starts its update question afresh.
constexpr unsigned int kStickRemoved = 6;
constexpr unsigned int kStickModuleReady = 7;

// Fields of the controller's tuner status record.
constexpr int kLockByte = 13;
constexpr int kStrengthByte = 14;
constexpr int kQualityByte = 15;

// Graph resets allowed in one window of graphResetWindowMs.
constexpr int kGraphResetsPerWindow = 3;

} // namespace

// The stick moves through state 0 (removed), 1 (inserted) and 2 (module ready). Insertion only
// clears the messages; tuning waits for the module-ready event. Other status values are ignored.
void KvPlayer::StickPullOutOrInSlot(unsigned int status) {
    switch (status) {
    case kStickInserted:
        SetStickState(1);
        HideNoStickMessage();
        m_insertStickBox->hide();
        break;
    case kStickRemoved:
        ShowNoStickMessage();
        m_manualSearchView->SetSearchState(0);
        SetStickState(0);
        m_mainMenu->SetSignalIcon(0);
        HideCiDialog();
        HideCiMenu();
        HideFingerPrintView();
        // With the answer void, KvPlayerConnectInternet keeps the start screen's page until
        // StickUpdateAvailableSlot sets this again.
        m_stickUpdateChecked = false;
        m_stickReportsTimer.stop();
        m_stickInfoReceived = false;
        m_stickSoftwareStored = false;
        m_startScreenSearchRuns = false;
        m_infoBox->SetContent(QString());
        m_infoBox->hide();
        break;
    case kStickModuleReady:
        SetStickState(2);
        // Runs only while the update question is open; StickUpdateAvailableSlot and removal stop
        // it.
        if (!m_stickUpdateChecked) {
            m_stickReportsTimer.start();
        }
        m_manualSearchView->SetSearchState(1);
        m_autoSearchView->SetSearchState(1);
        if (m_manualSearchShown) {
            m_manualSearchView->EmitCurrentFrequency();
        }
        // Before playback is enabled the stick is only tuned, so that signal reports can arrive
        // without a picture being started.
        if (m_playbackEnabled) {
            SwitchToChannel();
        } else {
            TuneWithoutDecoding();
        }
        break;
    default:
        break;
    }
}

// Spreads one tuner record over the signal displays, then decides about the no-signal layer. The
// rules differ between normal viewing and the start screen, so the two are handled apart.
void KvPlayer::SignalQualityStrengthChangedSlot(tuner_status_t *status) {
    if (!status) {
        return;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(status);
    const bool locked = bytes[kLockByte] != 0;
    const int strength = bytes[kStrengthByte];
    const int quality = bytes[kQualityByte];
    m_manualSearchView->SetStrengthValue(strength);
    m_manualSearchView->SetQualityValue(quality);
    m_signalInfoView->SetStrengthValue(strength);
    m_signalInfoView->SetQualityValue(quality);
    m_mainMenu->SetSignalIcon(strength);

    const bool videoShown = stackedWidget->currentWidget() == ViedeoWidget;
    if (!m_initialViewShown) {
        // The layer needs a lost lock, the video page in front, a list with channels and no search
        // or CI window open. If one of these fails, the layer is hidden, so it also goes when a
        // search opens.
        if (!locked && !m_autoSearchShown && !m_manualSearchShown && !m_ciDialogShown &&
            !m_ciMenuShown && !m_playList->IsEmpty() && videoShown) {
            ShowNoSignalLayer();
        } else {
            HideNoSignalLayer();
        }
        return;
    }
    const bool getStartedPage = m_initialView->GetMode() == InitialView::kWelcomeGetStarted;
    if (!locked) {
        // On the get-started page the layer comes up once per loss: later unlocked reports find
        // m_layerShown set. After the signal has been regained, this slot no longer raises it
        // here.
        if (videoShown && !m_layerShown && getStartedPage && !m_startSignalRegained) {
            m_statusLayer->SetMode(1);
            ShowlayerView();
            // The welcome countdown must not run out while there is no signal; the locked branch
            // below starts it again.
            m_welcomeTimer.stop();
        }
        return;
    }
    m_initialView->SetGetStartEnabled(true);
    if (m_layerShown && m_statusLayer->GetMode() == 1 && getStartedPage && !m_startSignalRegained) {
        if (!m_welcomeTimer.isActive()) {
            m_welcomeTimer.start(m_options.timings.welcomeMs);
        }
        // Set on the first regained lock, which makes this branch and the unlocked one above
        // single-shot from then on.
        m_startSignalRegained = true;
        HidelayerView();
    }
}

// Stays quiet where a missing service is no news to the viewer: during a manual search, before
// playback starts, and under an open CI dialog.
void KvPlayer::ServiceNotInListSlot() {
    if (m_manualSearchShown || !m_playbackEnabled || m_ciDialogShown) {
        return;
    }
    ShowNoServiceMessageBox();
}

void KvPlayer::ServiceNotInTsSlot() {
    ServiceNotInListSlot();
}

void KvPlayer::StickNoTsInputSlot() {}

// Counts requests in a window that begins with its first reset and does not slide. With a limit of
// 3, the fourth request inside graphResetWindowMs is dropped, and the first one after it opens a
// new window with the count at 0.
void KvPlayer::ResetFilterGraphSlot() {
    // A reset that fails asks for another one: at most a few per window of
    // time, until the next channel switch.
    if (!m_graphResetWindow.isValid() ||
        m_graphResetWindow.elapsed() >= m_options.timings.graphResetWindowMs) {
        m_graphResetWindow.start();
        m_graphResets = 0;
    }
    if (m_graphResets >= kGraphResetsPerWindow) {
        OSAL_DebugPrint("%s() - reset limit reached\n", "KvPlayer::ResetFilterGraphSlot");
        return;
    }
    // Counted before the attempt, so that failed resets use up the limit too.
    ++m_graphResets;
    DirectShow *graph = DirectShow::Instance();
    // A missing graph counts as a failure through -1; zero and positive results count as success.
    const HRESULT result = graph ? graph->FilterGraphReset() : -1;
    if (result < 0) {
        OSAL_DebugPrint("%s() - Failed to FilterGraphReset!\n", "KvPlayer::ResetFilterGraphSlot");
    } else {
        OSAL_DebugPrint("%s() - FilterGraphReset success!\n", "KvPlayer::ResetFilterGraphSlot");
    }
}
