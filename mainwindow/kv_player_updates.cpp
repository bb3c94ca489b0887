// KvPlayer: the update sequence. The two download managers fetch the stick
// software and the player installer (the stick's first); the image goes to
// the stick's upgrade task by file path, the installer is started elevated
// and the window then closes through the program's ordinary shut-down. A
// forced update of an earlier run waits for the update description, and
// RestoreSetup leaves the update state.
#include "kv_player.h"

#include "installer_launcher.h"

#include "start/initial_view.h"
#include "start/layer.h"

#include "kv_network_manager.h"
#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "stick/app/upgrade.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace {

// The installer runs silently, closes the player and starts it again.
const char *const kInstallerArguments =
    "/SILENT /NOCANCEL /FORCECLOSEAPPLICATIONS /CLOSEAPPLICATIONS /RESTARTAPPLICATIONS";

// Ends a running download; with its connections gone it reports to nobody.
void AbortDownload(KvNetWorkManager *downloader) {
    if (downloader->IsDownloading()) {
        downloader->timeOutSlot();
    }
}

} // namespace

int KvPlayer::StickUpdateProgress() const {
    return m_stickUpdateProgress;
}

void KvPlayer::ShowUpdatingLayer(bool hideOverlays) {
    if (hideOverlays) {
        HideChildrenWindow();
        HideChannelsBt();
        HideViocecontral();
        HideProgress();
    }
    m_statusLayer->ResetUpdateProgress();
    m_statusLayer->SetMode(Layer::kUpdating);
    ShowlayerView();
}

bool KvPlayer::UpdateFailureShown() const {
    return m_statusLayer->GetMode() == Layer::kUpdateFail && setUpStack->currentWidget() == update4;
}

void KvPlayer::ShowUpdateFailure(const QString &text) {
    m_stickUpdateTimer.stop();
    m_statusLayer->SetMode(Layer::kUpdateFail);
    m_statusLayer->ShowUpdateButton();
    setUpStack->setCurrentWidget(update4);
    descriptionlabel_16->setText(text);
}

void KvPlayer::DownLoadfiles() {
    updateStateLabel->setText(tr("DOWNLOAD SOFTWARE..."));
    DownloadProgress->show();
    DownloadFlags->show();
    DownloadProgress->setText(QStringLiteral("0"));
    m_playerDownloadUrl = m_updateManager->GetPlayerUrl();
    m_stickDownloadUrl = m_updateManager->GetStickUrlBySubvariant(m_stickSubvariant);

    for (KvNetWorkManager *downloader : {m_playerDownloader, m_stickDownloader}) {
        downloader->disconnect();
        AbortDownload(downloader);
        connect(downloader, &KvNetWorkManager::DownLoadSucceed, this, &KvPlayer::DownLoadSucceed);
        connect(downloader, &KvNetWorkManager::DownLoadError, this, &KvPlayer::DownLoadErrorSlot);
        connect(downloader, &KvNetWorkManager::DownLoadProgress, this,
                &KvPlayer::DownLoadProgressSlot);
    }

    // See docs/decisions/0012-no-software-for-the-stick-variant.md.
    // The description offers no software for this stick's sub-variant:
    // nothing can be fetched, and the network is not at fault.
    if (m_stickUpdateAvailable && m_stickDownloadUrl.isEmpty()) {
        m_pendingDownloads = 0;
        ShowUpdateFailure(tr("The update server offers no software for this stick (variant %1).")
                              .arg(m_stickSubvariant.toUpper()));
        return;
    }
    m_pendingDownloads = (m_stickUpdateAvailable ? 1 : 0) + (m_playerUpdateAvailable ? 1 : 0);
    if (m_stickUpdateAvailable) {
        m_stickDownloader->DownloadFile(m_stickDownloadUrl, m_stickFirmwarePath);
    }
    // A download that cannot even start fails the sequence at once.
    if (m_playerUpdateAvailable && !UpdateFailureShown()) {
        m_playerDownloader->DownloadFile(m_playerDownloadUrl, m_playerInstallerPath);
    }
}

void KvPlayer::DownLoadProgressSlot(int progress) {
    int shown = progress;
    if (m_playerUpdateAvailable && m_stickUpdateAvailable) {
        if (sender() == m_stickDownloader) {
            m_stickDownloadPercent = progress;
        } else {
            m_playerDownloadPercent = progress;
        }
        shown = static_cast<int>(m_stickDownloadPercent * 0.05 + m_playerDownloadPercent * 0.95);
    }
    DownloadProgress->setText(QString::number(shown));
    m_statusLayer->SetUpdateProgress(shown);
}

void KvPlayer::DownLoadSucceed() {
    QMutexLocker lock(&m_downloadMutex);
    // A report outside a running sequence starts no installation.
    if (m_pendingDownloads <= 0) {
        return;
    }
    if (--m_pendingDownloads != 0) {
        return;
    }
    if (m_stickUpdateAvailable) {
        UpdateStick(m_stickFirmwarePath);
    } else if (m_playerUpdateAvailable) {
        UpdatePlayer(m_playerInstallerPath);
    }
}

void KvPlayer::DownLoadErrorSlot(QString err) {
    // A failed download reports twice, and aborting the other download
    // reports again: the failure is shown once.
    if (UpdateFailureShown()) {
        return;
    }
    ShowUpdateFailure(err);
    AbortDownload(m_playerDownloader);
    AbortDownload(m_stickDownloader);
}

void KvPlayer::Update1UpdateNowBtClicked() {
    m_processingMovie.start();
    updateWaittingView->setMovie(&m_processingMovie);
    setUpStack->setCurrentWidget(update2);
    DownLoadfiles();
}

void KvPlayer::Update4RetryBtClicked() {
    Update1UpdateNowBtClicked();
}

void KvPlayer::Update4ExitBtClicked() {
    KvPlayerClose();
}

void KvPlayer::DownloadMissingFile(KvNetWorkManager *downloader, const QString &url,
                                   QString &localPath) {
    if (stackedWidget->currentWidget() != startPage) {
        stackedWidget->setCurrentWidget(startPage);
        HideChildrenWindow();
        HideChannelsBt();
        HideViocecontral();
        HideProgress();
    }
    updateStateLabel->setText(tr("DOWNLOAD SOFTWARE..."));
    m_processingMovie.start();
    updateWaittingView->setMovie(&m_processingMovie);
    setUpStack->setCurrentWidget(update2);
    downloader->DownloadFile(url, localPath);
    m_pendingDownloads = 1;
}

void KvPlayer::UpdatePlayer(const QString &filename) {
    if (!QFileInfo::exists(filename)) {
        if (m_playerDownloader) {
            DownloadMissingFile(m_playerDownloader, m_playerDownloadUrl, m_playerInstallerPath);
            m_playerUpdateAvailable = true;
        }
        return;
    }
    std::shared_ptr<tavello::desktop::ElevatedStart> start = tavello::desktop::StartElevated(
        filename, QString::fromLatin1(kInstallerArguments).split(QLatin1Char(' ')));
    if (!start) {
        ShowUpdateFailure(tr("The installer could not be started."));
        return;
    }
    // The installer closes the player itself; the window closes first, in
    // order, unless the user refused the start meanwhile.
    QTimer::singleShot(m_options.timings.installerCloseMs, this, [this, start] {
        if (start->Failed()) {
            ShowUpdateFailure(tr("The installer could not be started."));
            return;
        }
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        manager->SetPlayerUpdateAtStart(false);
        manager->SetPlayerRejectCount(2);
        close();
    });
}

void KvPlayer::UpdateStick(const QString &filename) {
    if (!QFileInfo::exists(filename)) {
        if (m_stickDownloader) {
            DownloadMissingFile(m_stickDownloader, m_stickDownloadUrl, m_stickFirmwarePath);
            m_stickUpdateAvailable = true;
        }
        return;
    }
    updateStateLabel->setText(tr("UPDATE IN PROGRESS..."));
    DownloadProgress->hide();
    DownloadFlags->hide();
    const QByteArray path = filename.toUtf8();
    SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, path.constData(),
                        static_cast<uint32_t>(path.size()));
    m_stickUpdateTimer.start(m_options.timings.stickUpdateMs);
}

void KvPlayer::StickUpdatingPro() {
    if (m_stickUpdateProgress < 194) {
        m_stickUpdateProgress += 3;
    }
    m_statusLayer->SetUpdateProgress(m_stickUpdateProgress);
}

void KvPlayer::WelcomeUpdatePro() {
    ShowUpdatingLayer(false);
    DownLoadfiles();
}

void KvPlayer::LayerUpdatePro() {
    WelcomeUpdatePro();
    SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_RE_TRIGGER, nullptr, 0);
}

void KvPlayer::ForceUpdateDevice() {
    ShowUpdatingLayer(true);
    // A description request still running fails at once when aborted; it
    // must not end the wait that starts here.
    m_updateManager->timeOutSlot();
    m_forcedUpdateWaiting = true;
    m_updateManager->CheckUpdate();
}

void KvPlayer::ForceUpdateplayer() {
    ForceUpdateDevice();
}

void KvPlayer::DownLoadConfigSucceed() {
    if ((m_stickUpdateAtStart || m_stickRunsLoader) && m_forcedUpdateWaiting) {
        const QStringList fields = {
            m_updateManager->GetStickManufactid(), m_updateManager->GetStickHardwareVersion(),
            m_updateManager->GetStickVariant(), m_updateManager->GetStickSubvariant(),
            m_updateManager->GetStickLoaderSequenceNumber()};
        if (std::none_of(fields.begin(), fields.end(),
                         [](const QString &field) { return field.isEmpty(); })) {
            m_stickUpdateParams = fields.join(QLatin1Char('#'));
            const QByteArray bytes = m_stickUpdateParams.toUtf8();
            SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, bytes.constData(),
                                static_cast<uint32_t>(bytes.size()));
        }
        m_forcedUpdateWaiting = false;
        return;
    }
    if (m_playerUpdateAtStart && m_forcedUpdateWaiting) {
        if (m_playerUpdateAvailable) {
            DownLoadfiles();
        } else {
            m_playerUpdateAtStart = false;
            KvPlayerManager::GetInstance()->SetPlayerUpdateAtStart(false);
            RestoreSetup();
        }
        m_forcedUpdateWaiting = false;
    }
}

void KvPlayer::DownLoadConfigFileError(QString) {
    if (m_forcedUpdateWaiting &&
        (m_playerUpdateAtStart || m_stickUpdateAtStart || m_stickRunsLoader)) {
        m_forcedUpdateWaiting = false;
    }
}

void KvPlayer::RestoreSetup() {
    if (stackedWidget->currentWidget() == startPage) {
        stackedWidget->setCurrentWidget(mediaView);
    }
    if (!m_stickRunsLoader) {
        HidelayerView();
    }
    m_stickUpdateProgress = 100;
    m_stickUpdateTimer.stop();
    m_statusLayer->ResetUpdateProgress();
    emit StickHaveUpdateSig(m_stickVersion, QString(), QString(), false);

    for (KvNetWorkManager *downloader : {m_playerDownloader, m_stickDownloader}) {
        downloader->disconnect();
        AbortDownload(downloader);
    }
    m_playerDownloadPercent = 0;
    m_stickDownloadPercent = 0;
    DownloadProgress->setText(QStringLiteral("0"));

    // The stick reports itself at every start: a search the user started
    // just before goes on and shows its result when it ends.
    if (m_initialViewShown) {
        if (m_initialView->GetMode() == InitialView::kSearching && !m_startScreenSearchRuns) {
            m_initialView->SetMode(m_foundCount != 0 ? InitialView::kSearchSucceed
                                                     : InitialView::kSearchFailed);
        }
        const int mode = m_initialView->GetMode();
        if (mode == InitialView::kFirstUpdate || mode == InitialView::kUpdate) {
            m_setupRestored = true;
        }
    }
}
