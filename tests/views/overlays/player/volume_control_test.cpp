// The volume control: the audio volume word, mute and the remembered
// volume, the settings group "VioceContral" with damaged values, and the
// two ways it can be closed (under Xvfb: the window system's close request
// is a real client message to its native window).
#include "overlays/player/vioce_contral_bt.h"

#include "audio_volume.h"
#include "global_application.h"
#include "player_fixture.h"
#include "settings.h"

#include "window_manager_close.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <cstring>

using tavello::desktop::audioVolume;
using tavello::test::PlayerFixture;

using tavello::test::SendDeleteWindow;

namespace {

const QString kVolumeKey = QStringLiteral("VioceContral/VolumeValue");
const QString kMutedKey = QStringLiteral("VioceContral/VolumeupChecked");

void Store(const QVariant &volume, const QVariant &muted) {
    QSettings *store = Settings::settings();
    store->remove(QStringLiteral("VioceContral"));
    if (volume.isValid()) {
        store->setValue(kVolumeKey, volume);
    }
    if (muted.isValid()) {
        store->setValue(kMutedKey, muted);
    }
}

} // namespace

class VolumeControlTest : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_.Init(); }
    void cleanup() { KvPlayerManager::ReleaseInstance(); }

    void volumeWord_data() {
        QTest::addColumn<int>("volume");
        QTest::addColumn<uint>("word");
        QTest::newRow("100") << 100 << 0xFFFFFFFFu;
        QTest::newRow("50") << 50 << 0x7FFF7FFFu;
        QTest::newRow("1") << 1 << 0x028F028Fu;
        QTest::newRow("0") << 0 << 0u;
    }
    void volumeWord() {
        QFETCH(int, volume);
        QFETCH(uint, word);
        QCOMPARE(VioceContralBt::VolumeWord(volume), word);
    }

    // Stored values as construction applies them; a value outside 0 to
    // 100 is clamped into it, a text that is no number reads as 0.
    void loading_data() {
        QTest::addColumn<QVariant>("volume");
        QTest::addColumn<QVariant>("muted");
        QTest::addColumn<int>("slider");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<uint>("word");
        QTest::addColumn<int>("remembered");
        QTest::newRow("no group") << QVariant() << QVariant() << 50 << false << 0x7FFF7FFFu << 50;
        QTest::newRow("70 muted") << QVariant(70) << QVariant(true) << 0 << true << 0u << 70;
        QTest::newRow("30 unmuted") << QVariant(30) << QVariant(false) << 30 << false
                                    << VioceContralBt::VolumeWord(30) << 30;
        QTest::newRow("150") << QVariant(QStringLiteral("150")) << QVariant() << 100 << false
                             << 0xFFFFFFFFu << 100;
        QTest::newRow("-5") << QVariant(QStringLiteral("-5")) << QVariant() << 0 << false << 0u
                            << 0;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << QVariant() << 0 << false << 0u
                             << 0;
    }
    void loading() {
        QFETCH(QVariant, volume);
        QFETCH(QVariant, muted);
        QFETCH(int, slider);
        QFETCH(bool, checked);
        QFETCH(uint, word);
        QFETCH(int, remembered);
        Store(volume, muted);
        tavello::desktop::setAudioVolume(0x12345678u);
        QPointer<VioceContralBt> control = new VioceContralBt();
        QCOMPARE(control->GetVolume(), slider);
        QCOMPARE(control->volumeup->isChecked(), checked);
        QCOMPARE(audioVolume(), word);
        control->close();
        QTRY_VERIFY(control.isNull());
        QCOMPARE(Settings::settings()->value(kVolumeKey).toInt(), remembered);
        QCOMPARE(Settings::settings()->value(kMutedKey).toBool(), checked);
    }

    void noValueChangedForTheFormsValue() {
        Store(30, false);
        VioceContralBt control;
        QSignalSpy changes(&control, &VioceContralBt::VioceChangedSig);
        control.SetVolume(30);
        QCOMPARE(changes.count(), 0);
        control.SetVolume(31);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.takeFirst().at(0).toInt(), 31);
    }

    void muteAndUnmute() {
        Store(QVariant(), QVariant());
        VioceContralBt control;
        control.volumeup->click();
        QCOMPARE(control.GetVolume(), 0);
        QCOMPARE(audioVolume(), 0u);
        control.volumeup->click();
        QCOMPARE(control.GetVolume(), 50);
        QCOMPARE(audioVolume(), 0x7FFF7FFFu);
        // The slider to 0 mutes and remembers 0: unmuting stays at 0.
        control.SetVolume(0);
        QVERIFY(control.volumeup->isChecked());
        control.volumeup->click();
        QCOMPARE(control.GetVolume(), 0);
        QVERIFY(!control.volumeup->isChecked());
    }

    // Presses while muted: at the bottom the remembered volume comes back;
    // higher up the pressed value is taken.
    void pressesWhileMuted() {
        Store(70, true);
        VioceContralBt control;
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        KvSlider *slider = control.vioceSlider;
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier,
                          QPoint(slider->width() / 2, slider->height() - 1));
        QCOMPARE(control.GetVolume(), 70);
        QVERIFY(!control.volumeup->isChecked());
        QCOMPARE(audioVolume(), VioceContralBt::VolumeWord(70));
        control.volumeup->click();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier,
                          QPoint(slider->width() / 2, slider->height() / 2));
        const int pressed = control.GetVolume();
        QVERIFY(pressed > 30 && pressed < 70);
        QVERIFY(!control.volumeup->isChecked());
        QCOMPARE(audioVolume(), VioceContralBt::VolumeWord(pressed));
    }

    // The window system's close request only hides the popup; the main
    // window's close() at shut-down deletes it and writes both keys.
    void closes() {
        Store(QVariant(), QVariant());
        QPointer<VioceContralBt> control = new VioceContralBt();
        control->show();
        QVERIFY(QTest::qWaitForWindowExposed(control.data()));
        QVERIFY(SendDeleteWindow(*control));
        QTRY_VERIFY(!control->isVisible());
        QVERIFY(!control.isNull());
        control->SetVolume(40);
        QCOMPARE(audioVolume(), VioceContralBt::VolumeWord(40));
        QVERIFY(!Settings::settings()->contains(kVolumeKey));
        control->close();
        QTRY_VERIFY(control.isNull());
        QCOMPARE(Settings::settings()->value(kVolumeKey).toInt(), 40);
        QCOMPARE(Settings::settings()->value(kMutedKey).toBool(), false);
    }

    // Without a settings store (closed at the end of the program) the
    // control reads and writes nothing.
    void noStore() {
        Store(70, true);
        Settings::close();
        auto *control = new VioceContralBt();
        QCOMPARE(control->GetVolume(), 30);
        delete control;
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    VolumeControlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "volume_control_test.moc"
