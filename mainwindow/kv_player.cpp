// KvPlayer: construction, members, destruction and the run-time file.
#include "kv_player.h"

#include "epg_programs_list_data_base.h"
#include "kv_network_check_thread.h"
#include "kv_network_manager.h"
#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "modal_dialog_focus.h"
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

// The order matters: setupUi makes the form's widgets, and InitMembers sets the store pointers,
// the start time and the timers before the children are created and the signals connected. Texts
// and settings follow once the views exist.
KvPlayer::KvPlayer(const Options &options, QWidget *parent)
    : QMainWindow(parent), m_options(options) {
    setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/Resources/playerlogo.ico")));
    new OwnedWindowStacking(*this);
    new ModalFocusKeeper(*this);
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
    // Notices are released first, so none reaches a window that is half taken down.
    ReleaseNativeNotices();
    if (m_epgRefreshThread) {
        m_epgRefreshThread->SetStop(true);
        // Waits without a limit: the thread must have ended before the stores and the guide data
        // below are freed.
        m_epgRefreshThread->wait();
    }
    {
        // The Free functions for the three lists expect the caller to hold this lock. The stores
        // go last, after their entries, and the lock is released at the end of the block, before
        // the remaining clean-up.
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
    // This entry is the window's own, made in InitMembers, and belongs to none of the lists freed
    // above.
    FreePlaylistItem(m_currentEntry);
    m_currentEntry = nullptr;
}

// The members with a value of their own; the rest have their initialisers
// in the header.
void KvPlayer::InitMembers() {
    // These four pointers have no initialiser in the header, so they are not valid before this
    // point. The stores behind them are shared, not made by the window.
    m_originalList = GetOriginalPlayListDataBase();
    m_currentList = GetCurrentPlayListDataBase();
    m_customList = GetCustomPlayListDataBase();
    m_deletedList = GetDeletedPlayListDataBase();

    m_currentEntry = NewPlaylistItem();
    // Must be set before the run-time timer starts, because SaveRunTime subtracts it and the
    // header gives it no initial value.
    m_startTimeMs = tavello::os::currentClock().nowMs();
    SetUpTimers();
    m_wiring.SetStep("InitMembers");
    m_wiring.Connect(&m_runTimeTimer, "m_runTimeTimer", SIGNAL(timeout()), this, "the window",
                     SLOT(SaveRunTime()));
    // The other timers are only configured here. The first write of the run-time file comes one
    // interval after this start, not at once.
    m_runTimeTimer.start();

    m_processingGifPath = NativePath(KvPlayerManager::GetInstance()->GetSkinPath() +
                                     QStringLiteral("image/install/PROCESSING.gif"));
}

// Three timers repeat: offline time, run time and stick update. The others fire once per start.
// None is started here. A new timer needs a row in this table and an entry in Timers(), or it is
// left without its name and interval or missing from that list.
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

// The pointers refer to members, so they are valid only as long as the window lives. The order is
// that of the table in SetUpTimers.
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
    // When the file cannot be opened, m_lastRunTimeMs keeps the time of the last write that got
    // this far, and the repeating timer brings the next attempt.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug("file not open!");
        return;
    }
    m_lastRunTimeMs = tavello::os::currentClock().nowMs();
    // Whole seconds, rounded down: 61999 ms after the start gives 61. Both times come from the
    // same clock, so the unsigned difference does not wrap.
    const qint64 seconds = static_cast<qint64>((m_lastRunTimeMs - m_startTimeMs) / 1000);
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream out(&file);
    out << "App run time: " << seconds << " seconds\t\n";
}
