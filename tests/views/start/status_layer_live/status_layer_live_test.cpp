// The status screens with the real receiver, started as the program starts
// it, against the virtual stick playing the demo band. The test stands in
// for the main window: it enters the scanned lists in the channel-list
// index, loads the list the chooser picked and answers the controller's
// stick and tuner signals with the status pages and the no-signal overlay.
// Screenshots of what the user sees go to the folder in
// TAVELLO_STATUS_SHOTS when it is set.
#include "live_view_receiver.h"

#include "channel_file.h"
#include "data_folder.h"
#include "demo_band_run.h"
#include "live_view_band.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "overlays/player/no_signal_layer.h"
#include "start/layer.h"
#include "start/load_channel_list_view.h"
#include "start/search_list_item.h"
#include "status_screens_fixture.h"

#include "dvb_text.h"
#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/search.h"
#include "si/zapper.h"
#include "stick/app/tuner_status.h"
#include "vstick_config.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>

#include <filesystem>
#include <memory>

namespace {

using namespace tavello::test;
namespace demomux = tavello::demomux;

constexpr int kWaitMs = 120000;

// The main window's part in the status screens, as far as the test needs
// it: both layer instances over the client area, the no-signal overlay
// over the video, and the slots of the layer's and the controller's
// signals.
class MainWindowStandIn : public QObject {
    Q_OBJECT

public:
    explicit MainWindowStandIn(KvController &controller) {
        video.setStyleSheet(QStringLiteral("background-color:#000000;"));
        video.resize(1280, 720);
        noSignalLayer = new NoSignalLayer(&video);
        noSignalLayer->setParent(&video, Qt::Widget);
        noSignalLayer->setGeometry(video.rect());
        noSignalLayer->SetScaleFactor(720 / 1080.0);
        noSignalLayer->hide();
        for (Layer *layer : {&statusLayer, &noStickLayer}) {
            layer->resize(1280, 720);
            layer->SetScaleFactor(720 / 1080.0);
        }
        statusLayer.SetLoadingDelay(200);
        connect(&statusLayer, &Layer::LoadingChannelListSignal, this,
                &MainWindowStandIn::LoadPlayListChannelListPro);
        connect(&controller, &KvController::GetService, this,
                &MainWindowStandIn::LoadPlayListChannelListStatePro);
        connect(&controller, &KvController::StickPullOutSig, this,
                &MainWindowStandIn::StickPullOutOrInSlot);
        connect(&controller, &KvController::SignalQualityStrengthChangedSig, this,
                &MainWindowStandIn::SignalQualityStrengthChangedSlot);
    }

    QWidget video;
    NoSignalLayer *noSignalLayer;
    Layer statusLayer;
    Layer noStickLayer;
    int listsLoaded = 0;
    bool locked = false;

public slots:
    void LoadPlayListChannelListPro(const QString &name) {
        const QString folder = GetChnanelListDataBase()->Value(name);
        KvPlayerManager::GetInstance()->SetCurrentChannelList(folder);
        const QByteArray path = folder.toLocal8Bit();
        SEARCH_SendCmd(SEARCH_CMD_LOAD_CHANNEL_LIST, path.constData(), path.size());
    }
    void LoadPlayListChannelListStatePro(int) {
        ++listsLoaded;
        if (statusLayer.isVisible() && statusLayer.GetMode() == Layer::kLoadingList) {
            statusLayer.SetMode(Layer::kListLoaded);
        }
    }
    // The link may report the stick missing when it starts, before the
    // plug: the page shows then and goes when the stick comes.
    void StickPullOutOrInSlot(uint status) {
        if (status == EVENT_STICK_OUT) {
            noStickLayer.SetMode(Layer::kNoStick);
            noStickLayer.show();
        } else if (status == EVENT_STICK_IN) {
            noStickLayer.hide();
        }
    }
    // The overlay shows while the tuner reports no lock and goes with the
    // lock.
    void SignalQualityStrengthChangedSlot(tuner_status_t *status) {
        locked = status->m_bLockState != 0;
        if (locked) {
            noSignalLayer->hide();
        } else {
            noSignalLayer->show();
            noSignalLayer->raise();
        }
    }
};

void Shoot(QWidget &widget, const QString &name) {
    const QString folder = qEnvironmentVariable("TAVELLO_STATUS_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
    }
}

QStringList ChooserRows(Layer &layer) {
    QListWidget *list = layer.findChild<LoadChannelListView *>()->ChannelListWidget;
    QStringList rows;
    for (int row = 0; row < list->count(); ++row) {
        rows << list->item(row)->text();
    }
    return rows;
}

} // namespace

class StatusLayerLiveTest : public QObject {
    Q_OBJECT

private:
    LiveViewReceiver m_live;
    std::unique_ptr<StatusLayerFixture> m_fixture;
    std::unique_ptr<MainWindowStandIn> m_window;

    QString SaveScan(const QString &listName) {
        const std::string folder = DataFilePath("ChannelList/" + listName.toStdString() + "/");
        std::filesystem::create_directories(folder);
        if (SEARCH_SendCmd(SEARCH_CMD_SAVE_CHANNEL_LIST, folder.c_str(), int(folder.size())) != 1 ||
            !m_live.WaitFor("the saved channel file",
                            [&] { return std::filesystem::exists(folder + CHANNEL_FILE_NAME); })) {
            return QString();
        }
        const QString path = QString::fromStdString(folder);
        GetChnanelListDataBase()->Insert(listName, path);
        return path;
    }

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        std::string error;
        QVERIFY2(m_live.Start(&error), error.c_str());
        m_fixture = std::make_unique<StatusLayerFixture>();
        m_window = std::make_unique<MainWindowStandIn>(m_live->Controller());
        QVERIFY(m_live->PlugAndWaitForStick());
    }

    // The scan saved three times, entered as the start screen enters it:
    // under two names and the reserved one of the first scan.
    void scanSavedUnderThreeNames() {
        QVERIFY(m_live->ScanWholeBand(kWaitMs));
        for (const QString &name :
             {QStringLiteral("Wohnzimmer"), QStringLiteral("Küche"), Layer::kFirstScanListName}) {
            QVERIFY2(!SaveScan(name).isEmpty(), qPrintable(name));
        }
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64(3));
    }

    // The found TV services as the start screen lists them: their names,
    // since the demo band's services have no logo of the table.
    void foundChannelRowsShowTheServiceNames() {
        QStringList names;
        std::vector<std::unique_ptr<SearchListItem>> rows;
        const uint16_t count = CHANNEL_GetServiceCount(SER_LIST_ORIGINAL);
        for (uint16_t index = 0; index < count; ++index) {
            dvb_service_t service{};
            QCOMPARE(CHANNEL_GetNextServiceInfoFromList(&service, index), 0);
            if (service.m_bSerType == 2 || service.m_bSerType == 0x0A) {
                continue; // radio
            }
            auto row = std::make_unique<SearchListItem>(nullptr);
            QCOMPARE(KvPlayerManager::GetInstance()->GetChannelLogoName(
                         reinterpret_cast<const char *>(service.m_pbServiceName)),
                     QStringLiteral("DefaultLogo.png"));
            row->logoLabel->setText(
                DvbStringToQString(reinterpret_cast<const char *>(service.m_pbServiceName)));
            names << row->logoLabel->text();
            rows.push_back(std::move(row));
        }
        names.sort();
        QCOMPARE(names, (QStringList{"Rock'n'Roll HD", "Tavello Drei HD", "Tavello Eins HD",
                                     "Tavello Klassik", "Tavello Zwei HD"}));
    }

    // The chooser offers the two named lists; the pick shows the loading
    // page, and the list loaded by the receiver the page of success.
    void pickedListIsLoaded() {
        Layer &layer = m_window->statusLayer;
        QSignalSpy loading(&layer, &Layer::LoadingChannelListSignal);
        layer.SetMode(Layer::kNoSignal);
        layer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layer));
        QVERIFY(WaitForPageSwitches());
        QTest::mouseClick(layer.ChangelistButton, Qt::LeftButton);
        QCOMPARE(ChooserRows(layer), (QStringList{"Küche", "Wohnzimmer"}));
        Shoot(layer, QStringLiteral("live-chooser"));

        const int loadedBefore = m_window->listsLoaded;
        QListWidget *list = layer.findChild<LoadChannelListView *>()->ChannelListWidget;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer.LayerStackedWidget->currentWidget(), layer.loadingListPage);
        QCOMPARE(layer.listName->GetText(), QStringLiteral("Küche"));
        Shoot(layer, QStringLiteral("live-loading"));

        QVERIFY(m_live.WaitFor("the list's load asked for", [&] { return loading.count() == 1; }));
        QCOMPARE(loading[0][0].toString(), QStringLiteral("Küche"));
        QVERIFY(m_live.WaitFor("the list loaded",
                               [&] { return m_window->listsLoaded > loadedBefore; }));
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer.GetMode(), int(Layer::kListLoaded));
        QCOMPARE(layer.LayerStackedWidget->currentWidget(), layer.loadOKPage);
        QVERIFY(layer.OKHead->isVisible());
        QCOMPARE(KvPlayerManager::GetInstance()->GetCurrentChannelList(),
                 GetChnanelListDataBase()->Value(QStringLiteral("Küche")));
        Shoot(layer, QStringLiteral("live-loaded"));
        layer.hide();
    }

    // A service plays; the overlay comes only with a status without lock
    // after the stick lost the lock.
    void noSignalOverlayOnLockLoss() {
        m_window->video.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window->video));
        const demomux::DemoMultiplex &mux = demomux::TheDemoBand().multiplexes.front();
        const demomux::DemoPlp &plp = mux.plps.front();
        const ServiceKey key{demomux::TheDemoBand().originalNetworkId,
                             plp.tsId,
                             plp.services.front().serviceId,
                             TUNER_TYPE_DVBT2,
                             0,
                             mux.frequencyKhz};
        const size_t before = m_live->Recorder().Count("SignalQualityStrengthChangedSig");
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
        QVERIFY(m_live->Recorder().WaitFor("SignalQualityStrengthChangedSig", before + 1,
                                           std::chrono::milliseconds(kWaitMs)));
        // While the tuner locks a status may still say no lock; once locked
        // nothing is shown.
        QVERIFY(m_live.WaitFor("a status with the lock", [&] { return m_window->locked; }));
        QVERIFY(m_window->noSignalLayer->isHidden());

        m_live->App().loseLock(3);
        QVERIFY(m_live.WaitFor("the no-signal overlay",
                               [&] { return m_window->noSignalLayer->isVisible(); }));
        QVERIFY(m_window->noSignalLayer->noSignalHead->isVisible());
        Shoot(m_window->video, QStringLiteral("live-no-signal"));
    }

    // The stick unplugged: the no-stick page comes with the stick-removed
    // event, not before.
    void noStickPageOnUnplug() {
        Layer &layer = m_window->noStickLayer;
        QVERIFY(layer.isHidden());
        QSignalSpy stickStates(&m_live->Controller(), &KvController::StickPullOutSig);
        m_live->Rig().device().unplug();
        QVERIFY(m_live.WaitFor("the no-stick page", [&] { return layer.isVisible(); }));
        QVERIFY(!stickStates.isEmpty());
        QCOMPARE(stickStates.last()[0].toUInt(), uint(EVENT_STICK_OUT));
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer.LayerStackedWidget->currentWidget(), layer.noStickPage);
        QVERIFY(layer.noStickHead->isVisible());
        QCOMPARE(layer.noStickHead->text(), QStringLiteral("Oops, no TV-Stick recognized!"));
        Shoot(layer, QStringLiteral("live-no-stick"));
    }

    void cleanupTestCase() {
        m_window.reset();
        QVERIFY(WaitForPageSwitches());
        m_live.Stop();
        m_fixture.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(StatusLayerLiveTest)
#include "status_layer_live_test.moc"
