// The "Antenna Signal" dialog: bars, logo or name of the current entry
// (PlayListMutex held, as the main window calls it) and its texts.
#include "overlay_entries.h"
#include "shown_picture.h"

#include "overlays/player/kv_signale_info.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "play_list_mutex.h"
#include "player_fixture.h"

#include <QSignalSpy>
#include <QTest>

using tavello::test::PlayerFixture;

// Needs no entries in the stores: the dialog is given its entry directly, and each case makes a
// new dialog, so no value is carried over.
class SignalInfoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }

    void startsAtZeroModal() {
        KvSignaleInfo dialog;
        QCOMPARE(dialog.StrengtPprogressBar->value(), 0);
        QCOMPARE(dialog.QualityProgressBar->value(), 0);
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.TitleLabel->text(), QStringLiteral("Antenna Signal"));
        QCOMPARE(dialog.QualityLabel->text(), QStringLiteral("Quality "));
    }

    // 42 must outlast both -1 and 101, while 0 and 100 are accepted, so the range includes its
    // ends. Going from 42 to 0 shows that 0 counts as a real value and not as none.
    void barsIgnoreValuesOutOfRange() {
        KvSignaleInfo dialog;
        dialog.SetStrengthValue(42);
        dialog.SetStrengthValue(-1);
        QCOMPARE(dialog.StrengtPprogressBar->value(), 42);
        dialog.SetStrengthValue(101);
        QCOMPARE(dialog.StrengtPprogressBar->value(), 42);
        dialog.SetStrengthValue(0);
        QCOMPARE(dialog.StrengtPprogressBar->value(), 0);
        dialog.SetQualityValue(100);
        QCOMPARE(dialog.QualityProgressBar->value(), 100);
    }

    void logoOrName_data() { AddLogoRuleRows("<img src=x>"); }
    void logoOrName() {
        QFETCH(QByteArray, logo);
        QFETCH(bool, picture);
        QFETCH(QString, text);
        RecordTexts texts;
        // Keeps "no logo name" as a null pointer, apart from an empty name.
        texts.logo = logo.isNull() ? nullptr : logo.constData();
        texts.name = "<img src=x>";
        const Entry entry = MakeEntry(texts);
        KvSignaleInfo dialog;
        // Old text makes the rows that expect an empty text meaningful: the picture, or the
        // missing file, has to remove it.
        dialog.ChannelLogo->setText(QStringLiteral("earlier"));
        // Held to the end of the case, so it covers the second call with the null entry as well.
        PlayListLock lock;
        dialog.SetChannelLogo(entry.get());
        QCOMPARE(ShowsPicture(*dialog.ChannelLogo), picture);
        QCOMPARE(dialog.ChannelLogo->text(), text);
        QCOMPARE(dialog.ChannelLogo->textFormat(), Qt::PlainText);
        // A null entry keeps what is shown.
        dialog.SetChannelLogo(nullptr);
        QCOMPARE(dialog.ChannelLogo->text(), text);
    }

    void closeReportsOnce() {
        KvSignaleInfo dialog;
        QSignalSpy closed(&dialog, &KvSignaleInfo::CloseButtonClickedSignal);
        // click() works without showing the dialog, and the signal arrives before it returns, so
        // the count can be read at once.
        dialog.CloseButton->click();
        QCOMPARE(closed.count(), 1);
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    // Qt needs the application object before the first widget is made, and here it also outlives
    // the dialogs.
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    SignalInfoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "signal_info_test.moc"
