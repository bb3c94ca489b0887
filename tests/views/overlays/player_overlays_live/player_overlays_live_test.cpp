// The player's overlays with the real receiver, started as the program
// starts it, against the virtual stick playing the demo band. The test
// stands in for the main window: after the scan it fills the play lists as
// the list rebuild does, visits every multiplex so that the guide holds the
// present events, lets the guide refresh thread make its pass, hands the
// video view's window to the play-control task and feeds the controller's
// tuner status to the views. Screenshots go to the folder in
// TAVELLO_OVERLAY_SHOTS when it is set.
#include "live_band_guide.h"
#include "live_view_band.h"

#include "picture_marks.h"

#include "overlays/player/kv_signale_info.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_item.h"
#include "overlays/player/video_render_view.h"
#include "overlays/player/vioce_contral_bt.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "settings.h"

#include "audio_volume.h"
#include "si/epg_time.h"
#include "si/zapper.h"
#include "stick/app/tuner_status.h"

#include <QFile>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

using namespace tavello::test;

constexpr int kWaitMs = 120000;

const QStringList kChannels = {QStringLiteral("Tavello Eins HD"), QStringLiteral("Tavello Zwei HD"),
                               QStringLiteral("Tavello Drei HD"), QStringLiteral("Rock'n'Roll HD"),
                               QStringLiteral("Tavello Klassik"), QStringLiteral("Radio Tavello")};

PlayListItem *Row(PlayList &panel, int row) {
    return qobject_cast<PlayListItem *>(panel.listWidget->itemWidget(panel.listWidget->item(row)));
}

} // namespace

class PlayerOverlaysLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LiveBandGuide> m_band;
    std::unique_ptr<VideoRenderView> m_video;

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        std::string error;
        m_band = std::make_unique<LiveBandGuide>();
        QVERIFY2(m_band->StartOnViewBand(&error), error.c_str());
    }

    // A row per entry: the name (no logo of the demo names), the present
    // programme of the band as the display record holds it, its times and
    // its progress.
    void playListShowsTheDisplayRecords() {
        PlayList panel;
        panel.resize(400, 800);
        PlayListLock lock;
        panel.Reload();
        PlayListDataBase *list = GetCurrentPlayListDataBase();
        QCOMPARE(panel.GetCount(), kChannels.size());
        for (int i = 0; i < kChannels.size(); ++i) {
            const ChannelsItem *record = list->GetItemInfo(i)->pChannelsItem;
            PlayListItem *row = Row(panel, i);
            QVERIFY(row != nullptr);
            QCOMPARE(row->LogoLabel->text(), kChannels.at(i));
            QCOMPARE(QString::fromUtf8(record->channelsName), kChannels.at(i));
            // The record's event is the one the band broadcasts at its start.
            int32_t y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
            EPG_SecondsToDate(record->startTime, &y, &m, &d, &hh, &mm, &ss);
            QString broadcast;
            for (const DayProgramme &programme :
                 ProgrammesOnDate(m_band->BandUtc(), kChannels.at(i).toStdString(), y, m, d)) {
                if (programme.start == record->startTime && programme.end == record->endTime) {
                    broadcast = programme.title;
                }
            }
            QCOMPARE(QString::fromUtf8(record->eventName), broadcast);
            QCOMPARE(row->TitleLabel->GetText(), broadcast);
            QCOMPARE(row->Timelabel->text(), QString::fromLatin1(record->startTimeChr) +
                                                 QStringLiteral(" - ") +
                                                 QString::fromLatin1(record->endTimeChr));
            QCOMPARE(QString::fromLatin1(record->startTimeChr),
                     QStringLiteral("%1:%2")
                         .arg(hh, 2, 10, QLatin1Char('0'))
                         .arg(mm, 2, 10, QLatin1Char('0')));
            QCOMPARE(int64_t{row->progressBar->value()}, record->progress);
        }
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        LiveShot(panel, "TAVELLO_OVERLAY_SHOTS", QStringLiteral("play-list"));
    }

    // The zapper switches to Eins HD with the video view's window: the view
    // shows the service's "testsrc2" picture, letterboxed.
    void videoViewShowsTheService() {
        m_video = std::make_unique<VideoRenderView>();
        m_video->setStyleSheet(QStringLiteral("background-color: black;"));
        m_video->setAttribute(Qt::WA_StyledBackground);
        m_video->resize(960, 600);
        m_video->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_video.get()));
        QVERIFY(PostVideoWindow(m_video->winId()));
        const ServiceKey eins = DemoServiceKey("Tavello Eins HD");
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &eins, sizeof(eins));
        const std::vector<std::string> problems = WaitForPicture(*m_video, Testsrc2Marks());
        LiveShot(*m_video, "TAVELLO_OVERLAY_SHOTS", QStringLiteral("video-eins"));
        QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    }

    // The tuner status, as the main window passes it on: strength and
    // quality to the dialog, strength to the menu's signal icon.
    void signalStatusDrivesTheDialogAndTheMenu() {
        KvSignaleInfo dialog;
        MainMenu menu;
        connect(&m_band->Live().Controller(), &KvController::SignalQualityStrengthChangedSig,
                &dialog, [&](tuner_status_t *status) {
                    dialog.SetStrengthValue(status->m_bStrength);
                    dialog.SetQualityValue(status->m_bQuality);
                    menu.SetSignalIcon(status->m_bStrength);
                });
        {
            PlayListLock lock;
            dialog.SetChannelLogo(GetCurrentPlayListDataBase()->GetItemInfo(0));
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                return dialog.StrengtPprogressBar->value() == 80 &&
                       dialog.QualityProgressBar->value() == 70;
            },
            kWaitMs));
        QVERIFY2(menu.signalView->styleSheet().contains(QStringLiteral("signal-3.png")),
                 qPrintable(menu.signalView->styleSheet()));
        QCOMPARE(dialog.ChannelLogo->text(), kChannels.at(0));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        LiveShot(dialog, "TAVELLO_OVERLAY_SHOTS", QStringLiteral("signal-80-70"));
    }

    // The volume word of the audio renderer follows the control while the
    // service plays on; closing the control stores its state.
    void volumeControlSetsThePlayersVolume() {
        QPointer<VioceContralBt> control = new VioceContralBt();
        control->show();
        QVERIFY(QTest::qWaitForWindowExposed(control.data()));
        control->SetVolume(50);
        QCOMPARE(tavello::desktop::audioVolume(), 0x7FFF7FFFu);
        control->volumeup->click();
        QVERIFY(control->volumeup->isChecked());
        QCOMPARE(tavello::desktop::audioVolume(), 0u);
        // Muted, the service goes on: the picture still moves.
        const QImage before = LiveShot(*m_video, "TAVELLO_OVERLAY_SHOTS", QString());
        QVERIFY(QTest::qWaitFor(
            [&] { return LiveShot(*m_video, "TAVELLO_OVERLAY_SHOTS", QString()) != before; },
            kWaitMs));

        control->close();
        QVERIFY(QTest::qWaitFor([&] { return control.isNull(); }, kWaitMs));
        Settings::settings()->sync();
        QSettings stored(m_band->Player().DataFile(QStringLiteral("Configure/Config.ini")),
                         QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("VioceContral/VolumeValue")).toInt(), 50);
        QCOMPARE(stored.value(QStringLiteral("VioceContral/VolumeupChecked")).toBool(), true);
    }

    void cleanupTestCase() {
        m_band.reset();
        m_video.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(PlayerOverlaysLiveTest)

#include "player_overlays_live_test.moc"
