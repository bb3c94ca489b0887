// The main window's channel lists, switching, scans and stick events, with
// the receiver's real channel store and the posts to the search task, the
// zapper and the SI monitor recorded: the window is built as the program
// builds it, services are put into the receiver's original list and the
// controller's events are delivered through the window's slots.
#include "kv_player.h"

#include "channel_store_services.h"

#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/play_list.h"
#include "overlays/player/uimessage_box.h"
#include "overlays/player/video_render_view.h"
#include "scan/auto_search_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_search_view.h"
#include "start/initial_view.h"
#include "start/layer.h"
#include "view_list_items.h"

#include "global_application.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "player_fixture.h"
#include "settings.h"
#include "si_neighbour_standins.h"
#include "wait_with_events.h"
#include "window_test_support.h"

#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "osal.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "si/channel_list.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/zapper.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

using namespace tavello::test;
using tavello::test::Neighbour;
using tavello::test::PlayerFixture;
using tavello::test::postsTo;

namespace {

// The play-control task's stand-in: a queue nobody reads, so the test sees
// what was posted to it.
std::atomic<uint32_t> g_playControlTask{0};
// Fails the next receiver-heap block of that size that the GUI thread
// asks for, once; the guide refresh thread's blocks are left alone.
std::atomic<size_t> g_failNextMallocOfSize{0};
std::atomic<std::thread::id> g_guiThread{};

std::mutex g_debugMutex;
QStringList g_debugLines;

void KeepDebugLine(const char *text) {
    std::lock_guard<std::mutex> guard(g_debugMutex);
    g_debugLines.append(QString::fromUtf8(text));
}

int DebugLinesWith(const QString &text) {
    std::lock_guard<std::mutex> guard(g_debugMutex);
    return static_cast<int>(
        std::count_if(g_debugLines.begin(), g_debugLines.end(),
                      [&text](const QString &line) { return line.contains(text); }));
}

} // namespace

extern "C" {
void *__real_SM_Malloc(size_t size);
void *__wrap_SM_Malloc(size_t size) {
    size_t armed = size;
    if (size != 0 && std::this_thread::get_id() == g_guiThread.load() &&
        g_failNextMallocOfSize.compare_exchange_strong(armed, 0)) {
        return nullptr;
    }
    return __real_SM_Malloc(size);
}
uint32_t __wrap_PlayControl_GetTaskId(void) {
    return g_playControlTask.load();
}
}

namespace {

constexpr uint16_t kNetworkId = 0x2174;
constexpr uint32_t kMux1 = 474000;
constexpr uint32_t kMux2 = 490000;

dvb_service_t Service(uint16_t serviceId, uint32_t frequency, const char *name) {
    return TelevisionService(kNetworkId, static_cast<uint16_t>(frequency / 1000), serviceId,
                             frequency, serviceId, name);
}

// The receiver's original list holds exactly these services.
void Publish(std::initializer_list<dvb_service_t> services) {
    PublishOriginalList(services);
}

// The service ids of a store, in order.
QList<int> ServiceIds(PlayListDataBase *store) {
    PlayListLock lock;
    QList<int> ids;
    for (int i = 0; i < store->GetCount(); ++i) {
        ids.append(store->GetItemInfo(i)->pServiceInfo->m_stService.m_dwServiceId);
    }
    return ids;
}

// The service ids of the zapper posts of that command.
QList<int> Switches(uint32_t command = ZAPPER_CMD_SWITCH_AND_DECODE) {
    return ZapperServiceIds(command);
}

int Posts(Neighbour neighbour, uint32_t command) {
    return static_cast<int>(postsTo(neighbour, command).size());
}

tuner_status_t Status(bool locked) {
    tuner_status_t status{};
    auto *bytes = reinterpret_cast<uint8_t *>(&status);
    bytes[13] = locked ? 1 : 0;
    bytes[14] = 60;
    bytes[15] = 50;
    return status;
}

SearchProgressInfo_t Progress(uint8_t state, uint8_t percent, uint16_t tv, uint16_t radio) {
    SearchProgressInfo_t info{};
    info.m_bSearchState = state;
    info.m_bPercent = percent;
    info.m_wTvCount = tv;
    info.m_wRadioCount = radio;
    return info;
}

int StoredIndex() {
    return StoredPlayListIndex();
}

// Which file a path names and when it was last written: a file saved again
// is a new file (written aside and renamed) with a new time.
struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileStamp &other) const {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp StampOf(const QString &path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {info.st_ino, info.st_mtim};
}

} // namespace

class ChannelListsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PlayerFixture> fixture_;
    std::unique_ptr<KvPlayer> window_;
    // The function whose rows share window_, if any.
    QByteArray sharedBy_;

    void Build() {
        KvPlayer::Options options = TestWindowOptions(*fixture_);
        options.timings.manualSearchHideMs = 20;
        options.timings.deviceNotReadyMs = 20;
        options.timings.graphResetWindowMs = 60000;
        window_ = std::make_unique<KvPlayer>(options);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The start screen closed and playback handed over, as after the start
    // flow.
    void StartPlayback() {
        window_->HideInitialView();
        window_->LoadCurrentChannelList();
    }
    void ModuleReady() { window_->StickPullOutOrInSlot(7u); }

    // The rows of a function that differ only in what is fed to the window
    // share one window, built by the first; init clears the posts of the
    // row before.
    void BuildOncePerFunction() {
        if (!window_) {
            Build();
            sharedBy_ = QTest::currentTestFunction();
        }
    }
    void DropWindow() {
        sharedBy_.clear();
        window_.reset();
        fixture_.reset();
        SM_TaskMsg message{};
        while (SM_ReceiveQueueByTaskid(g_playControlTask, &message, 0) == 1) {
            SM_Free(message.data);
        }
    }

    PlayList *playList() { return window_->findChild<PlayList *>(); }
    ManualSearchView *manualView() { return window_->findChild<ManualSearchView *>(); }

private slots:
    void initTestCase() {
        g_guiThread = std::this_thread::get_id();
        SM_Init();
        g_playControlTask = SM_CreateTask(
            "playcontrol-standin", [](void *) {}, nullptr, 0, 0x4000, 0, QUEUE_DROP,
            sizeof(SM_TaskMsg), 0, 0, 0);
        QVERIFY(g_playControlTask.load() != 0);
        OSAL_SetDebugPrintHook(&KeepDebugLine);
    }
    void init() {
        if (window_ && sharedBy_ == QTest::currentTestFunction()) {
            tavello::test::clearPosts();
            return;
        }
        DropWindow();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture_ = std::make_unique<PlayerFixture>();
        fixture_->Init()->SetUpdateServerUrl(QStringLiteral("http://127.0.0.1:9"));
        CreatePlayListDataBases();
        CHANNEL_Init();
        CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
        tavello::test::clearPosts();
    }
    void cleanup() {
        if (!sharedBy_.isEmpty() && !QTest::currentTestFailed()) {
            return; // the function's next row uses it
        }
        DropWindow();
    }
    void cleanupTestCase() {
        DropWindow();
        OSAL_SetDebugPrintHook(nullptr);
    }

    // A first scan's list plays once the module is ready; the switching
    // lock of a service-information update holds every switch until the
    // receiver has answered.
    void switchingLockFollowsTheUpdate() {
        Publish({Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta")});
        Build();
        StartPlayback();
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_LOAD_CHANNEL_LIST), 1);
        window_->CreateChannelList(2);
        QVERIFY(Switches().isEmpty()); // the stick is not ready
        ModuleReady();
        QCOMPARE(Switches(), QList<int>({1}));
        QCOMPARE(window_->stackedWidget->currentWidget(), window_->ViedeoWidget);
        QCOMPARE(StoredIndex(), 0);

        tavello::test::clearPosts();
        window_->ChannelNeedUpdate();
        const auto confirm = postsTo(Neighbour::Monitor, MONITOR_PSISI_CMD_UPDATE_CONFIRM);
        QCOMPARE(confirm.size(), size_t(1));
        QCOMPARE(confirm[0].data, std::vector<uint8_t>({1}));
        WriteSetting(QStringLiteral("KvPlayer"), QStringLiteral("CurrentPlayListIndex"), 9);
        ModuleReady();
        QVERIFY(Switches().isEmpty());
        QCOMPARE(StoredIndex(), 9);

        // No change: unlocked, nothing rebuilt, nothing switched.
        window_->ChannelUpdateSlot(0);
        QVERIFY(Switches().isEmpty());
        ModuleReady();
        QCOMPARE(Switches(), QList<int>({1})); // the same service again

        // A change: the lists are rebuilt, unlocked and switched.
        Publish(
            {Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta"), Service(3, kMux1, "Gamma")});
        window_->ChannelNeedUpdate();
        window_->ChannelUpdateSlot(1);
        QCOMPARE(Switches(), QList<int>({1, 1}));
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), QList<int>({1, 2, 3}));
        QVERIFY(!PlayListMutex.isHeldByCurrentThread());
    }

    // Switching to the service that plays posts it again and keeps its
    // teletext page, subtitle and stream buttons; the stream id of the key
    // takes no part. Another service clears all three.
    void sameServiceKeepsTheStreamViews_data() {
        QTest::addColumn<int>("streamId");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same service") << int(kMux1 / 1000) << 0 << true;
        QTest::newRow("stream id differs") << 77 << 0 << true;
        QTest::newRow("another service") << int(kMux1 / 1000) << 1 << false;
    }
    void sameServiceKeepsTheStreamViews() {
        QFETCH(int, streamId);
        QFETCH(int, row);
        QFETCH(bool, kept);
        Publish({Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta")});
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        ModuleReady();
        QCOMPARE(Switches(), QList<int>({1}));
        // The playing service as the CA module reports it.
        dvb_service_t playing = Service(1, kMux1, "");
        playing.m_stService.m_dwTsId = static_cast<uint16_t>(streamId);
        window_->ForceTuneSlot(&playing);

        auto *media = window_->findChild<MediaInfoView *>();
        auto *teletext = window_->findChild<KvTeletextView *>();
        auto *subtitle = window_->findChild<KvUpMediaView *>();
        window_->ShowTeletextView();
        QVERIFY(teletext->TeleTextViewPort->IsShown());
        subtitle->ShowSubtitle();
        QVERIFY(subtitle->IsSubtitleVisible());
        for (QPushButton *button : {media->TeleteTextBt, media->SubtitleBt, media->audioBt}) {
            button->setEnabled(true);
        }

        tavello::test::clearPosts();
        window_->PlaylistItemClicked(row);
        QCOMPARE(Switches(), QList<int>({row + 1}));
        QCOMPARE(teletext->TeleTextViewPort->IsShown(), kept);
        QCOMPARE(subtitle->IsSubtitleVisible(), kept);
        for (QPushButton *button : {media->TeleteTextBt, media->SubtitleBt, media->audioBt}) {
            QCOMPARE(button->isEnabled(), kept);
        }
    }

    // While the manual scan is up no switch happens; the module becoming
    // ready sends its frequency again.
    void manualScanHoldsTheSwitch() {
        Publish({Service(1, kMux1, "Alpha")});
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        window_->ShowMannualSearchView();
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_MANUAL_LOCK), 0); // module not ready
        ModuleReady();
        QVERIFY(Switches().isEmpty());
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_MANUAL_LOCK), 1);
    }

    // The video window goes to the playback graph once; a failed allocation
    // leaves it to the next switch.
    void videoWindowHandedOverOnceItIsPosted() {
        Publish({Service(1, kMux1, "Alpha"), Service(2, kMux2, "Beta")});
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        QCOMPARE(g_videoWindowHandedOver, uint16_t(0));
        g_failNextMallocOfSize = sizeof(WId);
        ModuleReady();
        QCOMPARE(g_videoWindowHandedOver, uint16_t(0));
        SM_TaskMsg message{};
        QCOMPARE(SM_ReceiveQueueByTaskid(g_playControlTask, &message, 0), 0);
        QCOMPARE(Switches(), QList<int>({1}));

        ModuleReady();
        QCOMPARE(g_videoWindowHandedOver, uint16_t(1));
        QCOMPARE(SM_ReceiveQueueByTaskid(g_playControlTask, &message, 0), 1);
        QCOMPARE(message.cmd, uint32_t(DECODER_CHANGE_VIDEO_HWD));
        QCOMPARE(message.len, uint32_t(sizeof(WId)));
        WId handle = 0;
        std::memcpy(&handle, message.data, sizeof(WId));
        SM_Free(message.data);
        QCOMPARE(handle, window_->findChild<VideoRenderView *>()->winId());

        ModuleReady();
        QCOMPARE(SM_ReceiveQueueByTaskid(g_playControlTask, &message, 0), 0);
    }

    // A load without services or custom list makes the next manual scan's
    // result the whole custom list; a full 128-byte name is kept as 127
    // bytes and terminated. An empty list stops playback.
    void emptyLoadThenManualScan() {
        Build();
        StartPlayback();
        window_->CreateChannelList(0);
        ModuleReady();
        QVERIFY(Switches().isEmpty());
        QCOMPARE(Posts(Neighbour::Zapper, ZAPPER_CMD_RESET), 1);

        char longName[DVB_NAME_BYTES + 1];
        std::memset(longName, 'N', DVB_NAME_BYTES);
        longName[DVB_NAME_BYTES] = '\0';
        Publish({Service(2, kMux1, "Beta"), Service(1, kMux1, longName)});
        window_->ShowMannualSearchView();
        SearchProgressInfo_t done = Progress(1, 100, 2, 0);
        window_->SearchProgressChangedSlot(&done);
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), QList<int>({2, 1}));
        {
            PlayListLock lock;
            const char *name =
                GetCustomPlayListDataBase()->GetItemInfo(1)->pChannelsItem->channelsName;
            QCOMPARE(std::strlen(name), size_t(DVB_NAME_BYTES - 1));
        }
        QVERIFY(manualView()->isVisible());
        // Services found: the view closes by itself and the channel plays.
        QTRY_VERIFY(!manualView()->isVisible());
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_EXIT), 1);
        QCOMPARE(Switches(), QList<int>({2}));
    }

    // A manual scan that finds nothing builds the lists and stays open.
    void manualScanWithoutServicesStaysOpen() {
        Build();
        StartPlayback();
        window_->ShowMannualSearchView();
        SearchProgressInfo_t done = Progress(1, 100, 0, 0);
        window_->SearchProgressChangedSlot(&done);
        // A hide would have come with the 20 ms of Build's hide timer.
        QVERIFY(tavello::test::PassTimersDueWithin(std::chrono::milliseconds(20)));
        QVERIFY(manualView()->isVisible());
    }

    // A manual scan does not bring back a deleted service; an update that
    // drops a service of the current frequency takes it out of the custom
    // list and the current channel keeps playing.
    void mergesKeepDeletionsAndDropGoneServices() {
        Publish(
            {Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta"), Service(3, kMux1, "Gamma")});
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        {
            PlayListLock lock;
            PlayListDataBase *custom = GetCustomPlayListDataBase();
            GetDeletedPlayListDataBase()->AddNode(NewPlaylistItem());
            *GetDeletedPlayListDataBase()->GetItemInfo(0)->pServiceInfo =
                *custom->GetItemInfo(1)->pServiceInfo;
            GetCurrentPlayListDataBase()->DeleteNode(1);
            custom->DeleteNodeAndContent(1);
        }
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), QList<int>({1, 3}));
        window_->ShowMannualSearchView();
        SearchProgressInfo_t done = Progress(1, 100, 3, 0);
        window_->SearchProgressChangedSlot(&done);
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), QList<int>({1, 3}));
        QTRY_VERIFY(!manualView()->isVisible());

        // Gamma (index 1) is current; Alpha (index 0) goes away.
        dvb_service_t gamma = Service(3, kMux1, "Gamma");
        window_->ForceTuneSlot(&gamma);
        QCOMPARE(playList()->listWidget->currentRow(), 1);
        Publish({Service(3, kMux1, "Gamma")});
        window_->ChannelNeedUpdate();
        window_->ChannelUpdateSlot(1);
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), QList<int>({3}));
        QCOMPARE(playList()->listWidget->currentRow(), 0);
    }

    // The stored index is bounded by the list it is applied to.
    void storedIndexIsBounded_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("plays");
        QTest::newRow("beyond the list") << 7 << 6;
        QTest::newRow("inside") << 3 << 4;
    }
    void storedIndexIsBounded() {
        QFETCH(int, stored);
        QFETCH(int, plays);
        Publish({Service(1, kMux1, "A"), Service(2, kMux1, "B"), Service(3, kMux1, "C"),
                 Service(4, kMux2, "D"), Service(5, kMux2, "E"), Service(6, kMux2, "F")});
        WriteSetting(QStringLiteral("KvPlayer"), QStringLiteral("CurrentPlayListIndex"), stored);
        WriteSetting(QStringLiteral("ChannelSorting"), QStringLiteral("Activate"), false);
        Build();
        StartPlayback();
        window_->CreateChannelList(0);
        ModuleReady();
        QCOMPARE(Switches(), QList<int>({plays}));
        QCOMPARE(StoredIndex(), plays - 1);
    }

    // Each rebuild switches back to the channel playing; the settings file
    // is written (and flushed to disk on the GUI thread) only when the index
    // it holds changes.
    void rebuildLeavesTheSettingsFileAlone() {
        Publish({Service(1, kMux1, "A"), Service(2, kMux1, "B"), Service(3, kMux1, "C")});
        WriteSetting(QStringLiteral("KvPlayer"), QStringLiteral("CurrentPlayListIndex"), 1);
        WriteSetting(QStringLiteral("ChannelSorting"), QStringLiteral("Activate"), false);
        QSettings *settings = Settings::settings();
        settings->sync();
        Build();
        StartPlayback();
        window_->CreateChannelList(0);
        ModuleReady();
        QCOMPARE(Switches(), QList<int>({2}));
        settings->sync();
        const FileStamp written = StampOf(settings->fileName());
        QVERIFY(written.inode != 0);

        tavello::test::clearPosts();
        window_->CreateChannelList(3);
        QCOMPARE(Switches(), QList<int>({2}));
        QCoreApplication::processEvents();
        settings->sync();
        QVERIFY(StampOf(settings->fileName()) == written);

        QVERIFY(QMetaObject::invokeMethod(window_.get(), "PlaylistItemClicked", Q_ARG(int, 2)));
        settings->sync();
        QCOMPARE(StoredIndex(), 2);
        QVERIFY(!(StampOf(settings->fileName()) == written));
    }

    // The sorting radios: only the radio that becomes checked acts; No
    // makes the original list current with dragging off.
    void sortingRadiosChooseTheList() {
        Publish({Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta")});
        Build();
        StartPlayback();
        window_->CreateChannelList(0); // no custom order: the channel list's
        {
            PlayListLock lock;
            GetCustomPlayListDataBase()->MoveNode(0, 1);
        }
        window_->ChannelSortingYesRadioButtonToggledSlot(true);
        auto *sorting = window_->findChild<ChannelSortingView *>();
        QVERIFY(sorting->YesRadioButton->isChecked());
        QCOMPARE(ServiceIds(GetCurrentPlayListDataBase()), QList<int>({2, 1}));
        window_->ChannelSortingYesRadioButtonToggledSlot(false);
        QCOMPARE(ServiceIds(GetCurrentPlayListDataBase()), QList<int>({2, 1}));

        sorting->NoRadioButton->setChecked(true);
        QCOMPARE(ServiceIds(GetCurrentPlayListDataBase()), QList<int>({1, 2}));
        QCOMPARE(playList()->listWidget->dragDropMode(), QAbstractItemView::NoDragDrop);
        sorting->YesRadioButton->setChecked(true);
        QCOMPARE(ServiceIds(GetCurrentPlayListDataBase()), QList<int>({2, 1}));
        QCOMPARE(playList()->listWidget->dragDropMode(), QAbstractItemView::DragDrop);
        QVERIFY(!PlayListMutex.isHeldByCurrentThread());
    }

    // A tune the CA module ordered moves the index and the row only.
    void forcedTuneFollowsTheModule() {
        Publish(
            {Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta"), Service(3, kMux2, "Gamma")});
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        tavello::test::clearPosts();
        WriteSetting(QStringLiteral("KvPlayer"), QStringLiteral("CurrentPlayListIndex"), 9);
        dvb_service_t listed = Service(2, kMux1, "");
        listed.m_stService.m_dwTsId = 77; // the stream id takes no part
        window_->ForceTuneSlot(&listed);
        QCOMPARE(playList()->listWidget->currentRow(), 1);
        dvb_service_t unlisted = Service(40, kMux2, "");
        window_->ForceTuneSlot(&unlisted);
        QCOMPARE(playList()->listWidget->currentRow(), 1);
        QVERIFY(postsTo(Neighbour::Zapper).empty());
        QCOMPARE(StoredIndex(), 9);
    }

    // Progress records: only progress records up to 100 % count; the start
    // screen counts TV services only.
    void progressOnTheStartScreen() {
        Build();
        auto *start = window_->findChild<InitialView *>();
        window_->StartAutoSearchPro();
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_AUTO_LOCK), 1);
        QCOMPARE(Posts(Neighbour::Zapper, ZAPPER_CMD_RESET), 1);
        const int before = start->GetMode();
        SearchProgressInfo_t finished = Progress(2, 100, 3, 0);
        SearchProgressInfo_t beyond = Progress(1, 101, 3, 0);
        window_->SearchProgressChangedSlot(&finished);
        window_->SearchProgressChangedSlot(&beyond);
        QCOMPARE(start->GetMode(), before);
        SearchProgressInfo_t radio = Progress(1, 50, 0, 2);
        SearchProgressInfo_t done = Progress(1, 100, 0, 1);
        window_->SearchProgressChangedSlot(&radio);
        window_->SearchProgressChangedSlot(&done);
        QCOMPARE(start->GetMode(), int(InitialView::kSearchFailed));
    }

    // Records queued before a Cancel on the start screen change nothing
    // once it ended the search, the last one (100 %) neither.
    void progressAfterCancelOnTheStartScreen() {
        Build();
        auto *start = window_->findChild<InitialView *>();
        window_->StartAutoSearchPro();
        const int before = start->GetMode();
        window_->CancelAutoSearchPro();
        SearchProgressInfo_t partial = Progress(1, 60, 2, 0);
        SearchProgressInfo_t done = Progress(1, 100, 1, 0);
        window_->SearchProgressChangedSlot(&partial);
        window_->SearchProgressChangedSlot(&done);
        QCOMPARE(start->GetMode(), before);
    }

    // A search from the menu cancelled: the start screen goes and the
    // current list is asked for again. The search's last record, sent
    // before the receiver took the Cancel, reaches the window only then: it
    // neither builds the lists from the cut-short search nor counts as the
    // end of a manual scan.
    void progressAfterCancelOfAMenuSearch() {
        Publish({Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta")});
        Build();
        StartPlayback();
        auto *start = window_->findChild<InitialView *>();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "MenuAoutSearchClickedPro"));
        QTRY_VERIFY(start->CancelSearchButton->isVisible());
        Publish({Service(2, kMux1, "Beta")});
        tavello::test::clearPosts();
        QTest::mouseClick(start->CancelSearchButton, Qt::LeftButton);
        QTRY_COMPARE(Posts(Neighbour::Search, SEARCH_CMD_LOAD_CHANNEL_LIST), 1);
        QTRY_VERIFY(!start->isVisible());
        SearchProgressInfo_t done = Progress(1, 100, 1, 0);
        window_->SearchProgressChangedSlot(&done);
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), QList<int>());
    }

    // The manual lock record from the view's texts; texts that name no
    // frequency or bandwidth the screen tunes lock nothing and leave Search
    // disabled (no value is cast into the record).
    void manualLockRecord_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("bandwidth");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("474 MHz, 8 MHz")
            << "474000"
            << "8" << QByteArray::fromHex("903B0700000000000000FFFF08030000");
        QTest::newRow("999 MHz, 10 MHz")
            << "999000"
            << "10" << QByteArray::fromHex("583E0F00000000000000FFFF0A030000");
        QTest::newRow("not a number") << "abc"
                                      << "8" << QByteArray();
        QTest::newRow("letters then zeros") << "abc000"
                                            << "8" << QByteArray();
        QTest::newRow("50 MHz") << "050000"
                                << "8" << QByteArray();
        QTest::newRow("bandwidth 264") << "474000"
                                       << "264" << QByteArray();
        QTest::newRow("bandwidth emptied") << "474000"
                                           << "" << QByteArray();
        QTest::newRow("bandwidth -8") << "474000"
                                      << "-8" << QByteArray();
    }
    void manualLockRecord() {
        QFETCH(QString, frequency);
        QFETCH(QString, bandwidth);
        QFETCH(QByteArray, record);
        BuildOncePerFunction();
        manualView()->SetSearchState(1);
        emit manualView()->FrequencyChanged(frequency, bandwidth);
        const auto locks = postsTo(Neighbour::Search, SEARCH_CMD_MANUAL_LOCK);
        QCOMPARE(manualView()->StartSearchBt->isEnabled(), !record.isEmpty());
        if (record.isEmpty()) {
            QCOMPARE(locks.size(), size_t(0));
            return;
        }
        QCOMPARE(locks.size(), size_t(1));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(locks[0].data.data()),
                            static_cast<int>(locks[0].data.size())),
                 record);
    }

    // Exit sends exit and reset twice and plays the current channel again;
    // before playback is enabled the close only tunes and says the device
    // is not ready, and with the start screen up it does nothing.
    void manualExit_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("startScreen");
        QTest::newRow("playing") << true << false;
        QTest::newRow("not enabled") << false << false;
        QTest::newRow("not enabled, start screen") << false << true;
    }
    void manualExit() {
        QFETCH(bool, playing);
        QFETCH(bool, startScreen);
        Publish({Service(1, kMux1, "Alpha")});
        Build();
        if (playing) {
            StartPlayback();
        } else if (!startScreen) {
            window_->HideInitialView();
        }
        window_->CreateChannelList(2);
        window_->ShowMannualSearchView();
        tavello::test::clearPosts();
        QVERIFY(QMetaObject::invokeMethod(manualView(), "ExitBtClicked"));
        QVERIFY(!manualView()->isVisible());
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_EXIT), 2);
        QCOMPARE(Posts(Neighbour::Zapper, ZAPPER_CMD_RESET), 2);
        QCOMPARE(Switches(), playing ? QList<int>({1}) : QList<int>());
        QCOMPARE(Switches(ZAPPER_CMD_SWITCH),
                 playing || startScreen ? QList<int>() : QList<int>({1}));
        UIMessageBox *notReady = nullptr;
        for (UIMessageBox *box : window_->findChildren<UIMessageBox *>()) {
            if (box->isVisible()) {
                notReady = box;
            }
        }
        QCOMPARE(notReady != nullptr, !playing && !startScreen);
        if (notReady) {
            QTRY_VERIFY(!notReady->isVisible());
        }
        window_->HideMannualSearchView(); // already hidden: nothing
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_EXIT), 2);
    }

    // The stick: ready before playback tunes only; removed shows the
    // no-stick page and disables the manual search.
    void stickEvents() {
        Publish({Service(1, kMux1, "Alpha")});
        Build();
        window_->CreateChannelList(2);
        ModuleReady();
        QVERIFY(Switches().isEmpty());
        QCOMPARE(Switches(ZAPPER_CMD_SWITCH), QList<int>({1}));
        QVERIFY(manualView()->StartSearchBt->isEnabled());
        window_->StickPullOutOrInSlot(6u);
        QVERIFY(!manualView()->StartSearchBt->isEnabled());
        const auto layers = window_->findChildren<Layer *>();
        QVERIFY(std::any_of(layers.begin(), layers.end(),
                            [](Layer *layer) { return layer->isVisible(); }));
        window_->StickPullOutOrInSlot(5u);
        QVERIFY(std::none_of(layers.begin(), layers.end(),
                             [](Layer *layer) { return layer->isVisible(); }));
    }

    // The no-signal overlay comes only over a playing picture.
    void noSignalOverlay_data() {
        QTest::addColumn<bool>("withList");
        QTest::addColumn<bool>("videoPage");
        QTest::addColumn<bool>("shown");
        QTest::newRow("playing") << true << true << true;
        QTest::newRow("empty list") << false << true << false;
        QTest::newRow("logo page") << true << false << false;
    }
    void noSignalOverlay() {
        QFETCH(bool, withList);
        QFETCH(bool, videoPage);
        QFETCH(bool, shown);
        if (withList) {
            Publish({Service(1, kMux1, "Alpha")});
        }
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        window_->stackedWidget->setCurrentWidget(videoPage ? window_->ViedeoWidget
                                                           : window_->mediaView);
        tuner_status_t lost = Status(false);
        window_->SignalQualityStrengthChangedSlot(&lost);
        QWidget *overlay = nullptr;
        for (QWidget *child :
             window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QByteArray(child->metaObject()->className()) == "NoSignalLayer") {
                overlay = child;
            }
        }
        QCOMPARE(overlay->isVisible(), shown);
        tuner_status_t back = Status(true);
        window_->SignalQualityStrengthChangedSlot(&back);
        QVERIFY(!overlay->isVisible());
    }

    // On the start screen's "Get started" page: signal lost brings the
    // no-signal page and stops the welcome timer; back hides it and starts
    // the timer; lost again brings nothing.
    void signalOnTheStartScreen() {
        Build();
        auto *start = window_->findChild<InitialView *>();
        start->SetMode(InitialView::kWelcomeGetStarted);
        window_->stackedWidget->setCurrentWidget(window_->ViedeoWidget);
        const QTimer *welcome = nullptr;
        for (const QTimer *timer : window_->Timers()) {
            if (timer->objectName() == QStringLiteral("m_welcomeTimer")) {
                welcome = timer;
            }
        }
        Layer *status = window_->findChildren<Layer *>().value(0);
        tuner_status_t lost = Status(false);
        tuner_status_t back = Status(true);
        window_->SignalQualityStrengthChangedSlot(&lost);
        QVERIFY(status->isVisible());
        QCOMPARE(status->GetMode(), 1);
        QVERIFY(!welcome->isActive());
        window_->SignalQualityStrengthChangedSlot(&back);
        QVERIFY(!status->isVisible());
        QVERIFY(welcome->isActive());
        QCOMPARE(welcome->interval(), 30000);
        window_->SignalQualityStrengthChangedSlot(&lost);
        QVERIFY(!status->isVisible());
    }

    // A search started from the no-signal page and cancelled before the
    // page's delayed hide keeps the page shown.
    void searchCancelledAtOnceFromTheNoSignalPage() {
        Build();
        Layer *status = window_->findChildren<Layer *>().value(0);
        window_->ShowlayerView();
        QVERIFY(status->isVisible());
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "LayerChannelSearchPro",
                                          Qt::DirectConnection));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "CancelBackToNoSignalViewPro",
                                          Qt::DirectConnection));
        QVERIFY(status->isVisible());
        QVERIFY(tavello::test::PassTimersDueWithin(std::chrono::milliseconds(200))); // the hide's
        QVERIFY(status->isVisible());
        QCOMPARE(status->GetMode(), int(Layer::kNoSignal));
    }

    // "Service Not Exist!" only while playing and without the manual scan.
    void serviceMissing() {
        Build();
        const auto visibleBoxes = [this] {
            int visible = 0;
            for (UIMessageBox *box : window_->findChildren<UIMessageBox *>()) {
                visible += box->isVisible() ? 1 : 0;
            }
            return visible;
        };
        window_->ServiceNotInListSlot(); // playback off
        QCOMPARE(visibleBoxes(), 0);
        StartPlayback();
        window_->ShowMannualSearchView();
        window_->ServiceNotInListSlot();
        QCOMPARE(visibleBoxes(), 0);
        window_->ChannelExitClicked();
        window_->ServiceNotInListSlot();
        QCOMPARE(visibleBoxes(), 1);
    }

    // Graph resets are bounded; a switch re-arms them.
    void graphResetsAreBounded() {
        Publish({Service(1, kMux1, "Alpha")});
        Build();
        StartPlayback();
        window_->CreateChannelList(2);
        const int failedBefore = DebugLinesWith(QStringLiteral("FilterGraphReset"));
        const int limitBefore = DebugLinesWith(QStringLiteral("reset limit reached"));
        for (int i = 0; i < 5; ++i) {
            window_->ResetFilterGraphSlot();
        }
        QCOMPARE(DebugLinesWith(QStringLiteral("FilterGraphReset")) - failedBefore, 3);
        QCOMPARE(DebugLinesWith(QStringLiteral("reset limit reached")) - limitBefore, 2);
        ModuleReady();
        window_->ResetFilterGraphSlot();
        QCOMPARE(DebugLinesWith(QStringLiteral("FilterGraphReset")) - failedBefore, 4);
        QCOMPARE(DebugLinesWith(QStringLiteral("reset limit reached")) - limitBefore, 2);
    }

    // Starting an automatic scan writes a reordered play list to the
    // current channel list's files before the lists are emptied; without a
    // reorder in the panel nothing is written.
    void autoScanKeepsAReorderedList_data() {
        QTest::addColumn<bool>("reorderedInPanel");
        QTest::addColumn<QList<int>>("stored");
        QTest::newRow("reordered") << true << QList<int>({2, 1});
        QTest::newRow("untouched") << false << QList<int>({1, 2});
    }
    void autoScanKeepsAReorderedList() {
        QFETCH(bool, reorderedInPanel);
        QFETCH(QList<int>, stored);
        Publish({Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta")});
        const QString folder = fixture_->folder.filePath(QStringLiteral("lists/home/"));
        QVERIFY(QDir().mkpath(folder));
        KvPlayerManager::GetInstance()->SetCurrentChannelList(folder);
        Build();
        StartPlayback();
        window_->CreateChannelList(2); // writes 1, 2
        if (reorderedInPanel) {
            playList()->ItemMove(0, 1);
        } else {
            PlayListLock lock;
            GetCustomPlayListDataBase()->MoveNode(0, 1);
        }
        window_->AutoSearchSearchBtClicked();
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_AUTO_LOCK), 1);
        QCOMPARE(GetCustomPlayListDataBase()->GetCount(), 0);
        {
            PlayListLock lock;
            KvPlayerManager::GetInstance()->LoadCustomPlayList();
        }
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), stored);
    }

    void aCustomOrderThatDoesNotReadPlaysTheChannelList_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("list file cut")
            << QByteArray("{\n    \"PlaylistItemInfo\": [\n        {\n            "
                          "\"pChannelsItem\": {\n                \"channelsName\": 5")
            << QByteArray("GammaGammaAlphaAlphaBetaBeta");
        QTest::newRow("both files empty") << QByteArray() << QByteArray();
    }

    // The list's custom order does not read: the list plays in the order of
    // its channels, that order becomes its custom order, and the damaged
    // files are kept aside as they were.
    void aCustomOrderThatDoesNotReadPlaysTheChannelList() {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, data);
        Publish(
            {Service(1, kMux1, "Alpha"), Service(2, kMux1, "Beta"), Service(3, kMux2, "Gamma")});
        const QString folder = fixture_->folder.filePath(QStringLiteral("lists/home/"));
        QVERIFY(fixture_->Write(folder + QStringLiteral("CustomPlayList.json"), json));
        QVERIFY(fixture_->Write(folder + QStringLiteral("CustomPlayList.data"), data));
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        manager->SetCurrentChannelList(folder);
        Build();
        StartPlayback();
        window_->CreateChannelList(0);
        ModuleReady();

        const QList<int> channels = ServiceIds(GetOriginalPlayListDataBase());
        QCOMPARE(channels.size(), 3);
        QCOMPARE(ServiceIds(GetCurrentPlayListDataBase()), channels);
        QCOMPARE(Switches().size(), 1);

        // The next load reads the order saved afresh; the copies stay.
        window_->LoadCurrentChannelList();
        QVERIFY(manager->CustomPlayListRead());
        QCOMPARE(ServiceIds(GetCustomPlayListDataBase()), channels);
        QDir listFolder(folder);
        for (const auto &kept : {std::make_pair("CustomPlayList.json", json),
                                 std::make_pair("CustomPlayList.data", data)}) {
            const QStringList copies =
                listFolder.entryList({QLatin1String(kept.first) + QStringLiteral(".damaged-*")});
            QCOMPARE(copies.size(), 1);
            QFile copy(listFolder.filePath(copies.first()));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), kept.second);
        }
    }

    // An unknown list name keeps the current list: nothing written, no
    // command, the status layer hidden.
    void unknownListNameKeepsTheCurrentList() {
        Build();
        KvPlayerManager::GetInstance()->SetCurrentChannelList(QStringLiteral("/lists/home/"));
        window_->ShowlayerView();
        window_->LoadPlayListChannelListPro(QStringLiteral("Nowhere"));
        QCOMPARE(KvPlayerManager::GetInstance()->GetCurrentChannelList(),
                 QStringLiteral("/lists/home/"));
        QCOMPARE(Posts(Neighbour::Search, SEARCH_CMD_LOAD_CHANNEL_LIST), 0);
        QVERIFY(!window_->findChildren<Layer *>().value(0)->isVisible());
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    ChannelListsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kv_player_channel_lists_test.moc"
