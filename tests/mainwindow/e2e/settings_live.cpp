// The settings as a user meets them while Tavello Eins HD plays (audio
// "deu" AAC on PID 0x0102, "eng" AC-3 on 0x0103), every choice made by
// clicks on the real buttons of the settings menu and its pages:
//   0. "Tavello TV Service" usable only while the stick's module is ready
//      (from its ready report to the unplug);
//      English as preferred audio, which the next switches play, and 4:3,
//      which the render view and the renderer take at once, both in
//      "Config.ini" before the view is closed; the software-update page with
//      the stick's and the player's versions, then a newer player from the
//      loopback update server; the help pages in English and, after
//      "Deutsch", in German, the FAQ's support link handed to the browser.
//      At the end the program is closed and "Config.ini" replaced by the
//      copy taken before the close, as an end without the close (a crash, a
//      power cut) leaves it;
//   1. the start on that copy plays the English track in 4:3 at once.
#include "browser_recorder.h"
#include "demo_services.h"
#include "player_harness.h"
#include "update_server.h"

#include "overlays/player/video_render_view.h"
#include "settings/audio_and_video_setting_view.h"
#include "settings/common_setting_view.h"
#include "settings/kv_faq_and_support_view.h"
#include "settings/kv_manual_view.h"
#include "settings/setting_view.h"
#include "settings/sw_updates_view.h"

#include "graph/demux_pin_table.h"
#include "kv_player_manager.h"
#include "loopback_http/loopback_http_server.h"
#include "service_hosts.h"
#include "settings.h"

#include "class_factory.h"
#include "graph_inspection.h"
#include "renderer_interfaces.h"
#include "video_sink.h"

#include "vstick_config.h"

#include "runtime/event.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using tavello::test::PlayerHarness;
namespace dshow = tavello::dshow;

namespace {

// Upper bound only, for the sanitizer build on a loaded machine.
constexpr int kWaitMs = 120000;

constexpr uint32_t kGermanAudioPid = 0x0102;
constexpr uint32_t kEnglishAudioPid = 0x0103;

const QString kServedPlayerVersion = QStringLiteral("99.0.0.0");
const QString kServedPlayerDate = QStringLiteral("2026-12-01");

// The copy of the settings file taken while the program still runs, in the
// account's home (kept from one run to the next).
QString SettingsCopy() {
    return QDir::home().filePath(QStringLiteral("Config.ini.before-close"));
}

QString SettingsFile() {
    return PlayerHarness::DataFolder() + QStringLiteral("Configure/Config.ini");
}

// One key of the settings file as a new reader finds it on disk ("true",
// "false", empty when absent).
QString StoredKey(const QString &group, const QString &key) {
    QSettings file(SettingsFile(), QSettings::IniFormat);
    file.beginGroup(group);
    return file.value(key).toString();
}

template <typename View> View &Child() {
    return *PlayerHarness::Window().findChild<View *>();
}

// The playback graph as it is now.
dshow::GraphView Playback() {
    const std::vector<ComPtr<IGraphBuilder>> graphs = dshow::LiveGraphs();
    return dshow::InspectGraph(graphs.empty() ? nullptr : graphs.back().Get());
}

// What an audio decoder of the graph is fed: the PID of the demultiplexer's
// pin on its input (named "<kind> PID <pid> in Program <number>)") and the
// samples that input received.
struct AudioFeed {
    uint32_t pid;
    uint64_t samples;
};

std::vector<AudioFeed> AudioFeeds(const dshow::GraphView &view) {
    std::vector<AudioFeed> feeds;
    for (const dshow::FilterView &filter : view.filters) {
        if (filter.clsid != CLSID_DDPAudioDecoder && filter.clsid != CLSID_MPEGAudioDecoder) {
            continue;
        }
        for (const dshow::PinView &pin : filter.pins) {
            if (pin.direction == PINDIR_INPUT && pin.connected) {
                DemuxPinInfo info{};
                ParseDemuxPinName(pin.peerPin.c_str(), &info);
                feeds.push_back({info.pid, pin.samples});
            }
        }
    }
    return feeds;
}

// Waits until one audio decoder alone is fed, from the demultiplexer's pin
// of pid, and the samples it receives grow.
bool AudioComesFrom(uint32_t pid) {
    bool seen = false;
    uint64_t first = 0;
    std::vector<AudioFeed> feeds;
    const bool fed = QTest::qWaitFor(
        [&] {
            feeds = AudioFeeds(Playback());
            if (feeds.size() != 1 || feeds[0].pid != pid) {
                seen = false;
                return false;
            }
            if (!seen) {
                seen = true;
                first = feeds[0].samples;
                return false;
            }
            return feeds[0].samples > first;
        },
        kWaitMs);
    if (!fed) {
        for (const AudioFeed &feed : feeds) {
            qWarning("audio from PID 0x%04x, %llu samples", feed.pid,
                     static_cast<unsigned long long>(feed.samples));
        }
    }
    return fed;
}

// The render view has the size of the window's picture region for the
// current format, and the renderer draws at that size.
bool PictureTakesTheRegion() {
    QRect region;
    PlayerHarness::Window().CalVideoDisplayRegion(&region);
    VideoRenderView &view = PlayerHarness::RenderView();
    int width = 0;
    int height = 0;
    dshow::VideoSinkClientSize(static_cast<OAHWND>(view.winId()), &width, &height);
    return !region.isEmpty() && view.size() == region.size() &&
           QSize(width, height) == region.size() &&
           std::abs(view.geometry().center().x() - region.center().x()) <= 1 &&
           std::abs(view.geometry().center().y() - region.center().y()) <= 1;
}

// The 4:3 picture: its region is 4:3, the render view and the renderer take
// it, and the renderer stretches the picture into it.
void VerifyFourToThree() {
    QTRY_VERIFY_WITH_TIMEOUT(PictureTakesTheRegion(), kWaitMs);
    QRect region;
    PlayerHarness::Window().CalVideoDisplayRegion(&region);
    QVERIFY2(std::abs(region.width() * 3 - region.height() * 4) <= 4,
             qPrintable(QStringLiteral("%1x%2").arg(region.width()).arg(region.height())));
    QTRY_COMPARE_WITH_TIMEOUT(Playback().aspectMode, LONG(MFVideoARMode_None), kWaitMs);
}

void Click(QAbstractButton *button) {
    QVERIFY(button != nullptr);
    QVERIFY(PlayerHarness::Click(*button));
}

void WaitShown(QWidget *view) {
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(view, kWaitMs));
}

// A page of the common settings view through the audio-and-video sub-menu.
void OpenAudioVideoPage(QPushButton *AudioAndVideoSettingView::*entry, const char *page) {
    Click(Child<SettingView>().AudioVideoBt);
    auto &menu = Child<AudioAndVideoSettingView>();
    WaitShown(&menu);
    Click(menu.*entry);
    auto &pages = Child<CommonSettingView>();
    WaitShown(&pages);
    QCOMPARE(pages.ui.SettingStacked->currentWidget()->objectName(), QLatin1String(page));
}

// The Tavello TV Service entry's enabled state at each stick event, taken
// after the main window's own handling of the event.
std::vector<std::pair<unsigned int, bool>> g_stickEvents;

void RecordStickEvents() {
    auto *service = Child<SettingView>().TavelloTVSerBt;
    QObject::connect(&PlayerHarness::Controller(), &KvController::StickPullOutSig,
                     &PlayerHarness::Window(), [service](unsigned int status) {
                         g_stickEvents.emplace_back(status, service->isEnabled());
                     });
}

bool SeenStickEvent(unsigned int status) {
    for (const auto &[event, enabled] : g_stickEvents) {
        if (event == status) {
            return true;
        }
    }
    return false;
}

// The help page shows the document of its language folder ("html" or
// "html-de") from the application's resources, loaded.
void VerifyHelpDocument(QWebView *view, const QString &document) {
    const QUrl url = view->url();
    QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
    const QString expected =
        QDir::fromNativeSeparators(KvPlayerManager::GetInstance()->GetResourcesPath()) + document;
    QCOMPARE(url.toLocalFile(), expected);
    QVERIFY(!view->page()->mainFrame()->toPlainText().trimmed().isEmpty());
}

std::unique_ptr<tavello::test::LoopbackHttpServer> g_server;

} // namespace

class SettingsLiveRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        RecordStickEvents();
        QVERIFY(!Child<SettingView>().TavelloTVSerBt->isEnabled());
    }

    // Tavello Eins HD plays its German track; the service entry became
    // usable with the module's ready report and not before.
    void playsWithTheStickReady() {
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 0);
        QVERIFY(SeenStickEvent(EVENT_STICK_IN));
        QVERIFY(SeenStickEvent(EVENT_STICK_READY));
        bool ready = false;
        for (const auto &[event, enabled] : g_stickEvents) {
            ready = ready || event == EVENT_STICK_READY;
            QVERIFY2(enabled == ready, qPrintable(QStringLiteral("after event %1").arg(event)));
        }
        QVERIFY(Child<SettingView>().TavelloTVSerBt->isEnabled());
        QVERIFY(AudioComesFrom(kGermanAudioPid));
    }

    void englishAudioAfterTheNextSwitches() {
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        OpenAudioVideoPage(&AudioAndVideoSettingView::AudioStreamBt, "AudioStreamSettingView");
        Click(Child<CommonSettingView>().ui.AudioEnglishBt);
        QVERIFY(PlayerHarness::CloseMenus());
        if (QTest::currentTestFailed()) {
            return;
        }
        KvPlayer &window = PlayerHarness::Window();
        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_COMPARE(tavello::test::CurrentPlayListIndex(), 1);
        QTest::keyClick(&window, Qt::Key_Left);
        QTRY_COMPARE(tavello::test::CurrentPlayListIndex(), 0);
        QVERIFY(AudioComesFrom(kEnglishAudioPid));

        const QString group = QStringLiteral("AudioLanguageSetting");
        QTRY_COMPARE_WITH_TIMEOUT(StoredKey(group, QStringLiteral("AudioEnglishChecked")),
                                  QStringLiteral("true"), kWaitMs);
        QCOMPARE(StoredKey(group, QStringLiteral("AudioDeutschChecked")), QStringLiteral("false"));
    }

    void fourToThree() {
        QTRY_COMPARE_WITH_TIMEOUT(Playback().aspectMode, LONG(MFVideoARMode_PreservePicture),
                                  kWaitMs);
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        OpenAudioVideoPage(&AudioAndVideoSettingView::AspectRatioBt, "AspectRatioSettingView");
        Click(Child<CommonSettingView>().ui.AspectRatio4_3Bt);
        if (QTest::currentTestFailed()) {
            return;
        }
        VerifyFourToThree();
        QVERIFY(PlayerHarness::CloseMenus());
        PlayerHarness::Screenshot(QStringLiteral("settings-aspect-4-3.png"));

        // The whole group on disk before the view is ever closed.
        const QString group = QStringLiteral("AspectRatioSettingNew");
        QTRY_COMPARE_WITH_TIMEOUT(StoredKey(group, QStringLiteral("AspectRatio4:3Checked")),
                                  QStringLiteral("true"), kWaitMs);
        for (const char *key : {"AspectRatioDefaultChecked", "AspectRatioFullscreenChecked",
                                "AspectRatio21:9Checked", "AspectRatio16:9Checked"}) {
            QCOMPARE(StoredKey(group, QLatin1String(key)), QStringLiteral("false"));
        }
        QFile::remove(SettingsCopy());
        QVERIFY(QFile::copy(SettingsFile(), SettingsCopy()));
    }

    // The page's versions: the stick's from its information text (the
    // version field, the second), the player's the compiled one.
    void softwareUpdatePage() {
        std::string error;
        const auto stick = tavello::vstick::loadVirtualStickConfig(TAVELLO_DEMO_BAND_STICK, &error);
        QVERIFY2(stick.has_value(), error.c_str());
        const QString stickVersion =
            QString::fromStdString(stick->info).split(QStringLiteral("##")).value(1);

        QVERIFY(PlayerHarness::OpenSettingsMenu());
        Click(Child<SettingView>().SWupdateBt);
        auto &page = Child<SWUpdatesView>();
        WaitShown(&page);
        QCOMPARE(page.stackedWidget->currentWidget(), page.NoNewVersion);
        QVERIFY(page.StickCurrentVersionValue_2->isVisible());
        QCOMPARE(page.StickCurrentVersionValue_2->text(), stickVersion);
        QCOMPARE(page.PlayerCurrentVersionValue_3->text(), QStringLiteral(TAVELLO_PROJECT_VERSION));
        QVERIFY(Child<SettingView>().updateTooltip->styleSheet().isEmpty());
    }

    void newerPlayerOffered() {
        g_server = tavello::test::StartUpdateServer();
        QVERIFY(g_server != nullptr);
        const QByteArray description =
            QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<update><windows>\n"
                           " <Player><entry product='Tavello TV Player' date='%1'"
                           " version='%2'><download url='%3'/></entry></Player>\n"
                           "</windows></update>\n")
                .arg(kServedPlayerDate, kServedPlayerVersion,
                     g_server->Url(QStringLiteral("/files/setup.exe")))
                .toUtf8();
        QVERIFY(tavello::test::ServeDescriptionOnline(*g_server, description));

        auto &menu = Child<SettingView>();
        QTRY_VERIFY(menu.updateTooltip->styleSheet().contains(QStringLiteral("exclamation.png")));
        auto &page = Child<SWUpdatesView>();
        QTRY_COMPARE(page.stackedWidget->currentWidget(), page.PlayerHaveNewVersion);
        QCOMPARE(page.PlayerNewVersionValue->text(), kServedPlayerVersion);
        QCOMPARE(page.PlayerCurrentVersionValue->text(), QStringLiteral(TAVELLO_PROJECT_VERSION));
        QVERIFY2(
            page.NewPlayerVersionDate->text().endsWith(QStringLiteral(": ") + kServedPlayerDate),
            qPrintable(page.NewPlayerVersionDate->text()));
        PlayerHarness::Screenshot(QStringLiteral("settings-sw-update.png"));
    }

    void helpPagesInEnglish() {
        auto &menu = Child<SettingView>();
        Click(menu.FAQSupportBt);
        auto &faq = Child<KvFAQAndSupportView>();
        WaitShown(&faq);
        VerifyHelpDocument(faq.webView, QStringLiteral("html/faq.html"));

        // The support link goes to the browser; the page stays.
        BrowserRecorder browser;
        const QUrl before = faq.webView->url();
        const QWebElement link = faq.webView->page()->mainFrame()->findFirstElement(
            QStringLiteral("a[href$=\"/hilfe/category/19\"]"));
        QVERIFY(!link.isNull());
        QVERIFY(faq.webView->rect().contains(link.geometry().center()));
        QTest::mouseClick(faq.webView, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
        QTRY_COMPARE(browser.urls.size(), 1);
        QCOMPARE(browser.urls.first().toString(), QStringLiteral("https://") + ServiceWebHost() +
                                                      QStringLiteral("/hilfe/category/19"));
        QCOMPARE(faq.webView->url(), before);

        Click(menu.ManualBt);
        auto &manual = Child<KvManualView>();
        WaitShown(&manual);
        QVERIFY(!faq.isVisible());
        VerifyHelpDocument(manual.webView, QStringLiteral("html/index.html"));
    }

    void helpPagesInGerman() {
        auto &faq = Child<KvFAQAndSupportView>();
        auto &manual = Child<KvManualView>();
        Click(Child<SettingView>().OSDlanguageBt);
        auto &pages = Child<CommonSettingView>();
        WaitShown(&pages);
        QSignalSpy faqLoaded(faq.webView, &QWebView::loadFinished);
        QSignalSpy manualLoaded(manual.webView, &QWebView::loadFinished);
        Click(pages.ui.OSDDeutschBt);
        QTRY_VERIFY_WITH_TIMEOUT(!faqLoaded.isEmpty() && !manualLoaded.isEmpty(), kWaitMs);
        QCOMPARE(faqLoaded.last().first().toBool(), true);
        QCOMPARE(manualLoaded.last().first().toBool(), true);
        VerifyHelpDocument(faq.webView, QStringLiteral("html-de/faq.html"));
        VerifyHelpDocument(manual.webView, QStringLiteral("html-de/index.html"));
    }

    void serviceEntryOffWithoutTheStick() {
        PlayerHarness::Stick().unplug();
        QTRY_VERIFY_WITH_TIMEOUT(SeenStickEvent(EVENT_STICK_OUT), kWaitMs);
        for (const auto &[event, enabled] : g_stickEvents) {
            QVERIFY2(!(event == EVENT_STICK_OUT && enabled), "enabled after the unplug");
        }
        QVERIFY(!Child<SettingView>().TavelloTVSerBt->isEnabled());
    }

    // The user closes the program, which writes every settings group; the
    // file is then put back as it was before that close.
    void closedThenTheCopyPutBack() {
        KvPlayer &window = PlayerHarness::Window();
        QTest::mouseClick(window.closeBt, Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
        QSettings *settings = Settings::settings();
        QVERIFY(settings != nullptr);
        settings->sync();
        QVERIFY(QFile::remove(SettingsFile()));
        QVERIFY(QFile::copy(SettingsCopy(), SettingsFile()));
    }

    void cleanupTestCase() { g_server.reset(); }
};

// The start on the copy: the stored buttons checked, and the first switch
// plays English in 4:3.
class SettingsLiveRestart : public QObject {
    Q_OBJECT

private slots:
    void playsEnglishInFourToThree() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        const Ui_CommonSettingView &pages = Child<CommonSettingView>().ui;
        QVERIFY(pages.AudioEnglishBt->isChecked());
        QVERIFY(pages.AspectRatio4_3Bt->isChecked());
        QVERIFY(PlayerHarness::LoadCurrentListAndPlay());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 0);
        QVERIFY(AudioComesFrom(kEnglishAudioPid));
        VerifyFourToThree();
    }
};

int main(int argc, char **argv) {
    SettingsLiveRun run;
    SettingsLiveRestart restart;
    return tavello::test::RunPlayerScenario(argc, argv, {&run, &restart},
                                            tavello::test::TimingsWaitingForGetStarted());
}

#include "settings_live.moc"
