// KvPlayer: construction, members, destruction and the run-time file.
#include "kv_player.h"

#include "epg_programs_list_data_base.h"
#include "kv_network_check_thread.h"
#include "kv_network_manager.h"
#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "native_path.h"
#include "owned_window_stacking.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "refresh_epg_date_thread.h"

#include "clock.h"
#include "resume_watcher.h"

#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QTextStream>

int g_titleBarHeight = 0;
uint16_t g_videoWindowHandedOver = 0;

KvPlayer::KvPlayer(QWidget *parent) : KvPlayer(Options(), parent) {}

KvPlayer::KvPlayer(const Options &options, QWidget *parent)
    : QMainWindow(parent), m_options(options), m_dragStartPos(0, 0), m_defaultWidth(1338),
      m_defaultHeight(753) {
    setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/Resources/playerlogo.ico")));
    new OwnedWindowStacking(*this);
    InitMembers();
    CreateChildren();
    RetranslateTexts();
    ConnectSignals();
    LoadSettings();
    ShowInitialView();
    g_videoWindowHandedOver = 0;
    TakeOverNativeNotices();
}

KvPlayer::~KvPlayer() {
    ReleaseNativeNotices();
    if (m_epgRefreshThread) {
        m_epgRefreshThread->SetStop(true);
        m_epgRefreshThread->wait();
    }
    {
        PlayListLock lock;
        FreeOriginalList();
        FreeCustomList();
        FreeDeletedList();
        FreePlayListDataBases();
    }
    FreeEpgProgramsListDataBase();
    StopNetworkCheck();
    delete m_updateManager;
    m_updateManager = nullptr;
    delete m_playerDownloader;
    m_playerDownloader = nullptr;
    delete m_stickDownloader;
    m_stickDownloader = nullptr;
    FreePlaylistItem(m_currentEntry);
    m_currentEntry = nullptr;
}

void KvPlayer::InitMembers() {
    m_panelRightInset = 38;
    m_isMaximized = false;
    m_isFullScreen = false;
    m_dragMoveActive = false;
    m_mouseButtonDown = false;
    m_mainMenuShown = false;
    m_mainMenuButtonShown = false;
    m_inLeftHoverZone = false;
    m_inBottomHoverZone = false;
    m_inRightHoverZone = false;
    m_channelsBtShown = false;
    m_progressShown = false;
    m_volumeShown = false;
    m_mediaInfoShown = false;
    m_manualSearchShown = false;
    m_playListShown = false;
    m_searchViewShown = false;
    m_settingViewShown = false;
    m_channelSearchShown = false;
    m_commonSettingShown = false;
    m_swUpdatesShown = false;
    m_autoSearchShown = false;
    m_subtitleViewShown = false;
    m_teletextShown = false;
    m_fingerPrintShown = false;
    m_mailViewShown = false;
    m_mailFlashOn = false;
    m_mailListShown = false;
    m_ciMenuShown = false;
    m_ciDialogShown = false;
    m_channelSortingShown = false;
    m_tvGuideShown = false;
    m_tvGuideNeedsUpdate = false;
    m_channelDetailsShown = false;
    m_audioVideoSettingShown = false;
    m_faqViewShown = false;
    m_manualViewShown = false;
    m_serviceViewShown = false;
    m_initialViewShown = false;
    m_layerShown = false;
    m_noStickLayerShown = false;
    m_noSignalLayerShown = false;
    m_stickUpdateProgress = 100;
    m_isPlaying = false;
    m_stickState = 0;
    m_mailCheckEmitting = false;
    m_emptyListLoaded = false;
    m_cursorHidden = false;
    m_internetConnected = false;
    m_playerUpdateAvailable = false;
    m_stickUpdateAvailable = false;
    m_startDone = false;
    m_playbackEnabled = false;
    m_haveSavedLists = false;
    m_stickUpdateChecked = false;
    m_stickRunsLoader = false;
    m_forcedUpdateWaiting = false;
    m_playerUpdateAtStart = false;
    m_stickUpdateAtStart = false;
    m_scanFromAutoSearch = false;
    m_autoSearchRunning = false;
    m_customListChanged = false;
    m_playListChanged = false;
    m_switchingLocked = false;
    m_stickInfoReceived = false;
    m_stickSoftwareStored = false;
    m_startSignalRegained = false;
    m_setupRestored = false;
    m_rightZoneTop = 0;
    m_rightZoneBottom = 0;
    m_activeChannelList = 1;
    m_mainMenu = nullptr;
    m_mainMenuButton = nullptr;
    m_channelsBt = nullptr;
    m_progressView = nullptr;
    m_volumeControl = nullptr;
    m_playList = nullptr;
    m_playListNoItemView = nullptr;
    m_mediaInfoView = nullptr;
    m_settingView = nullptr;
    m_searchChannelView = nullptr;
    m_manualSearchView = nullptr;
    m_subtitleView = nullptr;
    m_teletextView = nullptr;
    m_commonSettingView = nullptr;
    m_audioVideoSettingView = nullptr;
    m_swUpdatesView = nullptr;
    m_noServiceBox = nullptr;
    m_deviceNotReadyBox = nullptr;
    m_noSignalBox = nullptr;
    m_infoBox = nullptr;
    m_autoSearchView = nullptr;
    m_faqView = nullptr;
    m_manualView = nullptr;
    m_serviceView = nullptr;
    m_signalInfoView = nullptr;
    m_ciMenuPage = nullptr;
    m_ciDialog = nullptr;
    m_insertStickBox = nullptr;
    m_enqInputBox = nullptr;
    m_channelSortingView = nullptr;
    m_controller = nullptr;
    m_fingerPrintView = nullptr;
    m_mailMessageView = nullptr;
    m_mailNotifyView = nullptr;
    m_mailMessageList = nullptr;
    m_tvGuideView = nullptr;
    m_channelDetailsView = nullptr;
    m_initialView = nullptr;
    m_statusLayer = nullptr;
    m_noStickLayer = nullptr;
    m_noSignalLayer = nullptr;
    m_pendingDownloads = 0;
    m_netCheckThread = nullptr;
    m_updateManager = nullptr;
    m_playerDownloader = nullptr;
    m_stickDownloader = nullptr;
    m_epgRefreshThread = nullptr;
    m_currentIndex = 0;
    m_playListRefreshTimer = nullptr;
    m_leftButtonDown = false;
    m_cursorRegion = 9;
    m_aspectMode = 0;

    m_originalList = GetOriginalPlayListDataBase();
    m_currentList = GetCurrentPlayListDataBase();
    m_customList = GetCustomPlayListDataBase();
    m_deletedList = GetDeletedPlayListDataBase();

    m_currentEntry = NewPlaylistItem();

    m_foundCount = 0;
    m_playerDownloadPercent = 0.0;
    m_stickDownloadPercent = 0.0;

    m_startTimeMs = tavello::os::currentClock().nowMs();
    SetUpTimers();
    m_wiring.SetStep("InitMembers");
    m_wiring.Connect(&m_runTimeTimer, "m_runTimeTimer", SIGNAL(timeout()), this, "the window",
                     SLOT(SaveRunTime()));
    m_runTimeTimer.start();

    m_processingGifPath = NativePath(KvPlayerManager::GetInstance()->GetSkinPath() +
                                     QStringLiteral("image/install/PROCESSING.gif"));
}

void KvPlayer::SetUpTimers() {
    const MainWindowTimings &t = m_options.timings;
    const struct {
        QTimer *timer;
        const char *name;
        int intervalMs;
        bool singleShot;
    } timers[] = {
        {&m_cursorHideTimer, "m_cursorHideTimer", t.cursorHideMs, true},
        {&m_manualSearchHideTimer, "m_manualSearchHideTimer", t.manualSearchHideMs, true},
        {&m_progressHideTimer, "m_progressHideTimer", t.progressHideMs, true},
        {&m_volumeHideTimer, "m_volumeHideTimer", t.volumeHideMs, true},
        {&m_channelsBtHoverTimer, "m_channelsBtHoverTimer", t.channelsBtHoverMs, true},
        {&m_moreInfoHoverTimer, "m_moreInfoHoverTimer", t.moreInfoHoverMs, true},
        {&m_offlineTimeTimer, "m_offlineTimeTimer", t.offlineTimeMs, false},
        {&m_autoSearchUpdateTimer, "m_autoSearchUpdateTimer", t.autoSearchUpdateMs, true},
        {&m_runTimeTimer, "m_runTimeTimer", t.runTimeMs, false},
        {&m_welcomeTimer, "m_welcomeTimer", t.welcomeMs, true},
        {&m_layerHideTimer, "m_layerHideTimer", t.layerHideMs, true},
        {&m_stickUpdateTimer, "m_stickUpdateTimer", t.stickUpdateMs, false},
        {&m_stickReportsTimer, "m_stickReportsTimer", t.stickReportsMs, true},
    };
    for (const auto &entry : timers) {
        entry.timer->setObjectName(QString::fromLatin1(entry.name));
        entry.timer->setInterval(entry.intervalMs);
        entry.timer->setSingleShot(entry.singleShot);
    }
}

QList<const QTimer *> KvPlayer::Timers() const {
    return {&m_cursorHideTimer,  &m_manualSearchHideTimer, &m_progressHideTimer,
            &m_volumeHideTimer,  &m_channelsBtHoverTimer,  &m_moreInfoHoverTimer,
            &m_offlineTimeTimer, &m_autoSearchUpdateTimer, &m_runTimeTimer,
            &m_welcomeTimer,     &m_layerHideTimer,        &m_stickUpdateTimer,
            &m_stickReportsTimer};
}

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
