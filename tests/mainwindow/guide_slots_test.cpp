// The clicks of the TV guide and the programme search in the main window:
// the event details they open (logo or channel name, time, title, play-list
// index) and the channel that Watch or a channel result switches to, on the
// receiver's real channel store with the zapper's posts recorded.
#include "kv_player.h"

#include "overlays/player/play_list.h"
#include "scan/channel_detailed_info_view.h"

#include "channel_store_services.h"

#include "epg_programs_list_data_base.h"
#include "global_application.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "player_fixture.h"
#include "view_list_items.h"
#include "window_test_support.h"

#include "runtime/sm_task.h"

#include <QTest>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace tavello::test;

namespace {

constexpr uint16_t kNetworkId = 0x2174;
constexpr uint16_t kStreamId = 0x0441;

dvb_service_t Service(uint16_t serviceId, uint32_t frequency, uint32_t lcn, const char *name) {
    return TelevisionService(kNetworkId, kStreamId, serviceId, frequency, lcn, name);
}

// Replaces a text of an entry's display record as the guide refresh
// thread does, under PlayListMutex.
void SetText(char *&text, const char *value) {
    PlayListLock lock;
    ReplaceText(text, CopyText(value));
}

} // namespace

class GuideSlotsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PlayerFixture> fixture_;
    std::unique_ptr<KvPlayer> window_;
    ChannelDetailedInfoView *details_ = nullptr;

    // The window with these services in its play list, playing the first.
    void Build(std::initializer_list<dvb_service_t> services) {
        PublishOriginalList(services);
        window_ = std::make_unique<KvPlayer>(TestWindowOptions(*fixture_));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->HideInitialView();
        window_->LoadCurrentChannelList();
        window_->CreateChannelList(2);
        window_->StickPullOutOrInSlot(7u); // the module is ready
        QCOMPARE(window_->findChild<PlayList *>()->GetCount(), int(services.size()));
        details_ = window_->findChild<ChannelDetailedInfoView *>();
        tavello::test::clearPosts();
    }
    PlaylistItemInfo *Entry(int index) { return GetCurrentPlayListDataBase()->GetItemInfo(index); }

private slots:
    void initTestCase() { SM_Init(); }
    void init() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture_ = std::make_unique<PlayerFixture>();
        fixture_->Init()->SetUpdateServerUrl(QStringLiteral("http://127.0.0.1:9"));
        CreatePlayListDataBases();
        CHANNEL_Init();
        tavello::test::clearPosts();
    }
    void cleanup() {
        window_.reset();
        fixture_.reset();
    }

    // A NOW tile shows the channel's name for a channel without a logo of
    // its own, the time range only when both times are known, and the
    // title; Watch switches to that tile's channel.
    void nowTileOpensTheDetails_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<QString>("time");
        QTest::newRow("both times")
            << QByteArray("20:15") << QByteArray("21:45") << QStringLiteral("20:15 - 21:45");
        QTest::newRow("start only") << QByteArray("20:15") << QByteArray() << QString();
        QTest::newRow("end only") << QByteArray() << QByteArray("21:45") << QString();
    }
    void nowTileOpensTheDetails() {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        QFETCH(QString, time);
        Build({Service(1, 474000, 1, "Alpha"), Service(2, 474000, 2, "Tavello Zwei HD")});
        ChannelsItem *record = Entry(1)->pChannelsItem;
        SetText(record->startTimeChr, start.constData());
        SetText(record->endTimeChr, end.constData());
        SetText(record->eventName, "Tagesschau \xc3\xbc");

        window_->TvGuideNowIconlistItemClickedSlot(5); // no such tile
        QVERIFY(!details_->isVisible());
        window_->TvGuideNowIconlistItemClickedSlot(1);
        QVERIFY(details_->isVisible());
        QCOMPARE(details_->ChannelLogoLabel->text(), QStringLiteral("Tavello Zwei HD"));
        QCOMPARE(details_->TimeLabel->text(), time);
        QCOMPARE(details_->NameLabel->text(), QStringLiteral("Tagesschau \u00fc"));
        QCOMPARE(details_->GetPlayListIndex(), 1);

        details_->WatchPushButton->click();
        QVERIFY(!details_->isVisible());
        QCOMPARE(ZapperServiceIds(), QList<int>({2}));
        QCOMPARE(StoredPlayListIndex(), 1);
    }

    // The tile's texts are read under PlayListMutex: a title that the
    // refresh thread is replacing is read once the thread let go.
    void nowTileWaitsForTheRefreshThread() {
        Build({Service(1, 474000, 1, "Alpha")});
        ChannelsItem *record = Entry(0)->pChannelsItem;
        SetText(record->eventName, "before");
        std::mutex mutex;
        std::condition_variable changed;
        bool locked = false;
        std::thread refresh([&] {
            PlayListLock lock;
            {
                std::lock_guard<std::mutex> guard(mutex);
                locked = true;
            }
            changed.notify_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ReplaceText(record->eventName, CopyText("after"));
        });
        {
            std::unique_lock<std::mutex> guard(mutex);
            changed.wait(guard, [&] { return locked; });
        }
        window_->TvGuideNowIconlistItemClickedSlot(0);
        refresh.join();
        QCOMPARE(details_->NameLabel->text(), QStringLiteral("after"));
        QVERIFY(!PlayListMutex.isHeldByCurrentThread());
    }

    // A channel of the search results switches at once, its ids compared
    // as unsigned 16-bit values; the same service listed twice ends on the
    // later entry.
    void channelResultZapperServiceIds() {
        Build({Service(1, 474000, 1, "Alpha"), Service(0x8001, 474000, 2, "High"),
               Service(3, 474000, 3, "Gamma"), Service(3, 490000, 4, "Gamma")});
        window_->SearchViewChannelsListItemClickedSlot(static_cast<short>(kNetworkId),
                                                       static_cast<short>(kStreamId),
                                                       static_cast<short>(0x8001));
        QCOMPARE(ZapperServiceIds(), QList<int>({0x8001}));
        QCOMPARE(StoredPlayListIndex(), 1);

        tavello::test::clearPosts();
        details_->SetPlayListIndex(0);
        window_->ShowChannelDetailedInfoView();
        emit details_->WatchPushButtonClickedSignal(kNetworkId, kStreamId, 3);
        QVERIFY(!details_->isVisible());
        QCOMPARE(ZapperServiceIds(), QList<int>({3, 3}));
        QCOMPARE(StoredPlayListIndex(), 3);

        tavello::test::clearPosts();
        window_->SearchViewChannelsListItemClickedSlot(static_cast<short>(kNetworkId), 0x77, 3);
        QVERIFY(ZapperServiceIds().isEmpty());
    }

    // A programme of the search results opens the details on its channel's
    // play-list entry; one whose channel is not in the play list opens them
    // with index -1, and Watch then switches nothing and keeps the channel.
    void programmeResultOpensTheDetails_data() {
        QTest::addColumn<int>("serviceId");
        QTest::addColumn<int>("index");
        QTest::newRow("in the play list") << 2 << 1;
        QTest::newRow("not in the play list") << 9 << -1;
    }
    void programmeResultOpensTheDetails() {
        QFETCH(int, serviceId);
        QFETCH(int, index);
        Build({Service(1, 474000, 1, "Alpha"), Service(2, 474000, 2, "Beta")});
        window_->PlaylistItemClicked(0);
        tavello::test::clearPosts();
        ServiceKey key{kNetworkId, kStreamId, static_cast<uint16_t>(serviceId), 3, 0, 474000};
        ChannelsItem *programme = NewChannelsItem();
        programme->channelsName = CopyText("Beta");
        programme->eventName = CopyText("Sport");
        programme->startTimeChr = CopyText("18:00");
        programme->endTimeChr = CopyText("19:00");

        window_->SearchViewTvShowsItemClickedSlot(nullptr, programme);
        QVERIFY(!details_->isVisible());
        window_->SearchViewTvShowsItemClickedSlot(reinterpret_cast<dvb_service_t *>(&key),
                                                  programme);
        QVERIFY(details_->isVisible());
        QCOMPARE(details_->ChannelLogoLabel->text(), QStringLiteral("Beta"));
        QCOMPARE(details_->TimeLabel->text(), QStringLiteral("18:00 - 19:00"));
        QCOMPARE(details_->NameLabel->text(), QStringLiteral("Sport"));
        QCOMPARE(details_->GetPlayListIndex(), index);

        window_->ChannelDetailedInfoViewWatchBtClickedSlot();
        QVERIFY(!details_->isVisible());
        QCOMPARE(ZapperServiceIds(), index < 0 ? QList<int>() : QList<int>({serviceId}));
        QCOMPARE(StoredPlayListIndex(), index < 0 ? 0 : index);
        // The texts stay the search results' own.
        FreeChannelsItem(programme);
    }

    // A row of the PROGRAMS page opens the details of its guide-cache
    // service (the view finds the event itself); a row beyond the cache
    // opens nothing.
    void programsRowOpensTheDetails() {
        Build({Service(1, 474000, 1, "Alpha"), Service(2, 474000, 2, "Beta")});
        // The cache holds the play list's channels in its order.
        GetEpgProgramsListDataBase()->ClearServices();
        for (int index : {0, 1}) {
            PlayListLock lock;
            GetEpgProgramsListDataBase()->AppendService(NewEpgServiceEntry(
                Entry(index)->pServiceInfo->m_stService, Entry(index)->pChannelsItem));
        }

        window_->TvGuideProgramslistItemClickedSlot(2, 2024, 3, 5, 2, 0);
        QVERIFY(!details_->isVisible());
        window_->TvGuideProgramslistItemClickedSlot(1, 2024, 3, 5, 2, 0);
        QVERIFY(details_->isVisible());
        QCOMPARE(details_->ChannelLogoLabel->text(), QStringLiteral("Beta"));
        QCOMPARE(details_->GetPlayListIndex(), 1);
        GetEpgProgramsListDataBase()->ClearServices();
    }

    // Back closes the details; the media information's logo opens the play
    // list in its place.
    void backAndMediaInformationLogo() {
        Build({Service(1, 474000, 1, "Alpha")});
        window_->TvGuideNowIconlistItemClickedSlot(0);
        details_->BackPushButton->click();
        QVERIFY(!details_->isVisible());
        window_->ShowMediaInfoView();
        window_->MediaInfoViewLogoLabelClickedSlot();
        QVERIFY(window_->findChild<PlayList *>()->isVisible());
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    GuideSlotsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "guide_slots_test.moc"
