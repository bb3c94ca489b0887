// The common settings pages: what each check writes into the settings file
// (read back from the file by a second QSettings) and emits, the start step
// of the main window driven as it drives the view (setChecked in its
// order), the writes on close, the teletext signal on hide, and a closed
// settings store.
#include "signal_log.h"

#include "settings/common_setting_view.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"
#include "settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using tavello::test::PlayerFixture;

namespace {

// Reads one key through the shared open store, so a store must be open. The group is ended again
// because a group left open would prefix the keys of later calls. A key not in the file gives an
// invalid QVariant, whose toBool() is false.
QVariant Stored(const char *group, const char *key) {
    QSettings *store = Settings::settings();
    store->beginGroup(QLatin1String(group));
    const QVariant value = store->value(QLatin1String(key));
    store->endGroup();
    return value;
}

// The main window's start step for the pages it restores through the view
// (display language aside): each group read in order, the selected button
// checked, so that its slot runs before the next key is read.
void StartStep(CommonSettingView &view) {
    Ui_CommonSettingView &ui = view.ui;
    // A missing key counts as true here, so an empty file selects full screen; only a stored false
    // leaves the button alone.
    const QVariant fullScreen = Stored("TeleTextSetting", "FullScreenChecked");
    if (!fullScreen.isValid() || fullScreen.toBool()) {
        ui.FullScreenBt->setChecked(true);
    }
    // When FullScreenBt was checked above, its slot has already stored this key as false, so the
    // condition fails then.
    if (Stored("TeleTextSetting", "TransParentChecked").toBool()) {
        ui.TransParentBt->setChecked(true);
    }
    if (Stored("TeleTextSetting", "SubtitleChecked").toBool()) {
        ui.SubTitleBt->setChecked(true);
    }
    // Only a stored false selects English; AudioEnglishChecked is not read at all. Whoever writes
    // the English choice must therefore also write AudioDeutschChecked as false.
    const QVariant audioDeutsch = Stored("AudioLanguageSetting", "AudioDeutschChecked");
    (!audioDeutsch.isValid() || audioDeutsch.toBool() ? ui.AudioDeutschBt : ui.AudioEnglishBt)
        ->setChecked(true);
    // Both languages are read before a button is checked. Deutsch wins if both are true, and
    // Inactive is what remains when neither is, so its own key is not needed.
    const bool subtitleDeutsch =
        Stored("SubtitleLanguageSetting", "SubtitleDeutschChecked").toBool();
    const bool subtitleEnglish =
        Stored("SubtitleLanguageSetting", "SubtitleEnglishChecked").toBool();
    (subtitleDeutsch   ? ui.SubtitleLanguageDeutschBt
     : subtitleEnglish ? ui.SubtitleLanguageEnglishBt
                       : ui.SubtitleLanguageInactiveBt)
        ->setChecked(true);
    (Stored("ZoomSetting", "ZoomInactiveChecked").toBool() ? ui.ZoomInactiveBt : ui.ZoomActiveBt)
        ->setChecked(true);
    // The order is the priority: the first key that reads true ends the search. The default ratio
    // has no row, because it is the fallback when all four read false or are missing.
    const std::pair<const char *, QRadioButton *> aspects[] = {
        {"AspectRatioFullscreenChecked", ui.AspectRatioFullscreenBt},
        {"AspectRatio21:9Checked", ui.AspectRatio21_9Bt},
        {"AspectRatio16:9Checked", ui.AspectRatio16_9Bt},
        {"AspectRatio4:3Checked", ui.AspectRatio4_3Bt}};
    QRadioButton *aspect = ui.AspectRatioDefaultBt;
    for (const auto &[key, button] : aspects) {
        if (Stored("AspectRatioSettingNew", key).toBool()) {
            aspect = button;
            break;
        }
    }
    aspect->setChecked(true);
    (Stored("ForgrounSetting", "ForgrounOn").toBool() ? ui.ForgrounOnBt : ui.ForgrounOffBt)
        ->setChecked(true);
}

} // namespace

class CommonSettingViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }

    // Each case on a settings file of its own.
    void init() {
        // Qt Test calls init() before each case, and currentTestFunction() already names that
        // case, so no case finds keys that another one left behind.
        file_ = files_.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        Settings::open(file_);
    }

    void constructionChecksOnlyHardwareAccelerationInactive() {
        CommonSettingView view;
        QCOMPARE(view.ui.SettingStacked->currentWidget(), view.ui.HardwareAccelerationView);
        QVERIFY(view.ui.HardwareAccelerationInactive->isChecked());
        QVERIFY(view.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The view is not shown in this case, so isVisible() would be false for all its children;
        // isHidden() tells those hidden explicitly. The casts give the braced list the single
        // element type that the loop needs.
        for (QWidget *hidden : {static_cast<QWidget *>(view.ui.SubTitleBt),
                                static_cast<QWidget *>(view.ui.OSDLanguageTitle),
                                static_cast<QWidget *>(view.ui.AudioStreamTitle),
                                static_cast<QWidget *>(view.ui.SubtitleLanguageTitle)}) {
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        }
        QCOMPARE(view.ui.AspectRatio21_9Bt->text(), QStringLiteral("21:9"));
        QCOMPARE(view.ui.OSDLanguageTitle->text(), QStringLiteral("TextLabel"));
        QVERIFY(view.ui.HardwareAccelerationActive->toolTip().contains(QStringLiteral("Warning")));
        // The constructor checks HardwareAccelerationInactive, yet that must not write a key.
        QVERIFY(Settings::settings()->allKeys().isEmpty());
    }

    void startStepOnAnEmptyFileWritesTheRestoredChoices() {
        CommonSettingView view;
        SignalLog log(&view);
        StartStep(view);
        // One signal for each restored group, in the order StartStep walks them. TransParentBt and
        // SubTitleBt are missing because their keys do not read true on an empty file.
        QCOMPARE(log.Take(),
                 QStringList({"FullScreenBttoggledSig", "AudioDeutschBttoggledSig",
                              "SubtitleLanguageInactiveBttoggledSig", "ZoomActiveBttoggledSig",
                              "AspectRatioDefaultBttoggledSig", "ForgrounOffBttoggledSig"}));
        QCOMPARE(OnDisk("TeleTextSetting/FullScreenChecked"), QVariant(true));
        // Written by the full screen choice, as TransParentBt itself was not checked.
        QCOMPARE(OnDisk("TeleTextSetting/TransParentChecked"), QVariant(false));
        QCOMPARE(OnDisk("AudioLanguageSetting/AudioDeutschChecked"), QVariant(true));
        QCOMPARE(OnDisk("SubtitleLanguageSetting/SubtitleInactiveChecked"), QVariant(true));
        QCOMPARE(OnDisk("ZoomSetting/ZoomActiveChecked"), QVariant(true));
        QCOMPARE(OnDisk("AspectRatioSettingNew/AspectRatioDefaultChecked"), QVariant(true));
        QCOMPARE(OnDisk("ForgrounSetting/ForgrounOff"), QVariant(true));
        // Read only at close, and restored by nobody.
        QVERIFY(!OnDisk("HardwareAcceleration/HardwareAccelerationInactive").isValid());
    }

    // A choice reaches the file whole at once: an end without closing the
    // view (a crash, a kill, a power cut) restores it, not an older one.
    void aspectChoiceSurvivesAnEndWithoutClose() {
        {
            CommonSettingView view;
            StartStep(view);
            // Created after the start step, so that the log holds the signals of the clicks alone.
            SignalLog log(&view);
            view.ui.AspectRatio16_9Bt->click();
            view.ui.AspectRatio4_3Bt->click();
            view.ui.AspectRatio4_3Bt->click(); // already checked: nothing
            QCOMPARE(log.Take(),
                     QStringList({"AspectRatio16_9BttoggledSig", "AspectRatio4_3BttoggledSig"}));
            QCOMPARE(OnDisk("AspectRatioSettingNew/AspectRatio4:3Checked"), QVariant(true));
            // The other four keys of the group must be false, including 16:9, which the click
            // before had set to true. A 16:9 left true would win at the next start, since
            // StartStep looks at it before 4:3.
            for (const char *key : {"AspectRatioDefaultChecked", "AspectRatioFullscreenChecked",
                                    "AspectRatio21:9Checked", "AspectRatio16:9Checked"}) {
                QCOMPARE(OnDisk(QStringLiteral("AspectRatioSettingNew/") + QLatin1String(key)),
                         QVariant(false));
            }
            // The sync brings pending changes into the file before it is copied. The copy is made
            // while the view still exists, so nothing its destruction might write can reach it.
            Settings::settings()->sync();
            // The view is never closed: the settings object goes away
            // without a further write, as at an abnormal end.
            QFile::copy(file_, file_ + QStringLiteral(".left"));
        }
        // file_ still names the first file, so OnDisk would not read the copy; the result is
        // checked on the restored button instead.
        Settings::open(file_ + QStringLiteral(".left"));
        CommonSettingView next;
        StartStep(next);
        QVERIFY(next.ui.AspectRatio4_3Bt->isChecked());
    }

    void audioAndSubtitleChoicesReplaceThePreviousOne() {
        CommonSettingView view;
        StartStep(view); // writes "AudioDeutschChecked" true
        view.ui.AudioEnglishBt->click();
        view.ui.SubtitleLanguageEnglishBt->click();
        // English was chosen just before, so this click has to take its key back to false;
        // otherwise StartStep would restore English rather than Inactive.
        view.ui.SubtitleLanguageInactiveBt->click();
        QCOMPARE(OnDisk("AudioLanguageSetting/AudioDeutschChecked"), QVariant(false));
        QCOMPARE(OnDisk("AudioLanguageSetting/AudioEnglishChecked"), QVariant(true));
        QCOMPARE(OnDisk("SubtitleLanguageSetting/SubtitleDeutschChecked"), QVariant(false));
        QCOMPARE(OnDisk("SubtitleLanguageSetting/SubtitleEnglishChecked"), QVariant(false));
        QCOMPARE(OnDisk("SubtitleLanguageSetting/SubtitleInactiveChecked"), QVariant(true));
        view.ui.ZoomInactiveBt->click();
        view.ui.ForgrounOnBt->click();
        QCOMPARE(OnDisk("ZoomSetting/ZoomInactiveChecked"), QVariant(true));
        QCOMPARE(OnDisk("ForgrounSetting/ForgrounOn"), QVariant(true));
        QCOMPARE(OnDisk("ForgrounSetting/ForgrounOff"), QVariant(false));

        // The first view is neither closed nor destroyed yet, so the second one restores only what
        // the clicks stored.
        CommonSettingView next;
        StartStep(next);
        QVERIFY(next.ui.AudioEnglishBt->isChecked());
        QVERIFY(next.ui.SubtitleLanguageInactiveBt->isChecked());
        QVERIFY(next.ui.ZoomInactiveBt->isChecked());
        QVERIFY(next.ui.ForgrounOnBt->isChecked());
    }

    void colonKeysAreEscapedInTheFileAndReadBack() {
        CommonSettingView view;
        view.ui.AspectRatio21_9Bt->setChecked(true);
        // QSettings delays its writes, and the raw bytes are read next with a plain QFile. In the
        // INI format a colon in a key is stored as %3A, its hexadecimal code, so 21:9 becomes
        // 21%3A9.
        Settings::settings()->sync();
        QFile file(file_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("AspectRatio21%3A9Checked=true"));
        QCOMPARE(OnDisk("AspectRatioSettingNew/AspectRatio21:9Checked"), QVariant(true));
    }

    void osdChoiceWritesItsOwnKey() {
        CommonSettingView view;
        SignalLog log(&view);
        view.ui.OSDEnglishBt->setChecked(true);
        QCOMPARE(log.Take(), QStringList{"OSDEnglishBttoggledSig"});
        QCOMPARE(OnDisk("OSDLanguageSetting/OSDEnglishChecked"), QVariant(true));
        // Unlike the audio choice, this one does not write false for the other language; that key
        // appears only when the view is closed.
        QVERIFY(!OnDisk("OSDLanguageSetting/OSDDeutschChecked").isValid());
    }

    void teletextChoiceIsSentAgainOnEveryHide() {
        CommonSettingView view;
        SignalLog log(&view);
        view.ui.TransParentBt->setChecked(true);
        QCOMPARE(log.Take(), QStringList{"TransParentBttoggledSig"});
        QCOMPARE(OnDisk("TeleTextSetting/TransParentChecked"), QVariant(true));
        // The false matters at the next start, where a missing FullScreenChecked would count as
        // true.
        QCOMPARE(OnDisk("TeleTextSetting/FullScreenChecked"), QVariant(false));
        // Another page is made current, to show that the signal on hide does not depend on the
        // teletext page being open.
        view.ui.SettingStacked->setCurrentWidget(view.ui.AspectRatioSettingView);
        view.show();
        // Emptied, so that any write would show.
        Settings::settings()->remove(QString());
        view.hide();
        QCOMPARE(log.Take(), QStringList{"TransParentBttoggledSig"});
        QVERIFY(Settings::settings()->allKeys().isEmpty());
    }

    void hideWithoutTeletextChoiceSendsNothing() {
        CommonSettingView view;
        SignalLog log(&view);
        // StartStep is left out: on an empty file it would check FullScreenBt, and the hide would
        // then send its signal.
        view.show();
        view.hide();
        QCOMPARE(log.Take(), QStringList());
    }

    void closeWritesAllGroups() {
        CommonSettingView view;
        StartStep(view);
        view.ui.HardwareAccelerationActive->setChecked(true);
        // This choice is not stored when it is made; it reaches the file only through the close
        // below.
        QVERIFY(!OnDisk("HardwareAcceleration/HardwareAccelerationActive").isValid());
        view.show();
        SignalLog log(&view);
        QVERIFY(view.close());
        QCOMPARE(log.Take(), QStringList{"FullScreenBttoggledSig"}); // from the hide
        QCOMPARE(OnDisk("HardwareAcceleration/HardwareAccelerationActive"), QVariant(true));
        QCOMPARE(OnDisk("HardwareAcceleration/HardwareAccelerationInactive"), QVariant(false));
        // StartStep leaves the display language alone, so neither button is checked and the close
        // writes false for both.
        QCOMPARE(OnDisk("OSDLanguageSetting/OSDDeutschChecked"), QVariant(false));
        QCOMPARE(OnDisk("OSDLanguageSetting/OSDEnglishChecked"), QVariant(false));
        // The sum over the groups: teletext 3, audio 2, subtitle language 3, zoom 2, aspect ratio
        // 5, ForgrounSetting 2, hardware acceleration 2 and display language 2 make 21. A new key
        // in any group changes this number.
        QCOMPARE(QSettings(file_, QSettings::IniFormat).allKeys().size(), 21);
    }

    // Without an open store nothing is written, and the choice still
    // reaches the main window.
    void closedStoreWritesNothing() {
        Settings::close();
        {
            CommonSettingView view;
            SignalLog log(&view);
            // The buttons are checked directly, because StartStep reads through Stored, which
            // needs an open store.
            view.ui.AudioEnglishBt->setChecked(true);
            view.ui.TransParentBt->setChecked(true);
            view.ui.ForgrounOnBt->setChecked(true);
            // The view was not shown, so closing it hides nothing and the teletext signal is not
            // sent a second time.
            QVERIFY(view.close());
            QCOMPARE(log.Take(), QStringList({"AudioEnglishBttoggledSig", "TransParentBttoggledSig",
                                              "ForgrounOnBttoggledSig"}));
        }
        // Checked after the view is destroyed, so a write from its destructor would show as well.
        QVERIFY(!QFile::exists(file_));
    }

    // Closed while the temporary folder still exists; the folder goes away only with the test
    // object, after qExec returns.
    void cleanupTestCase() { Settings::close(); }

private:
    // The file as the next start reads it.
    QVariant OnDisk(const QString &key) {
        // After Settings::close() there is no store to flush, and the file is read as it stands.
        // An invalid result means the key was never written, which the cases tell apart from a
        // stored false.
        if (Settings::settings() != nullptr) {
            Settings::settings()->sync();
        }
        return QSettings(file_, QSettings::IniFormat).value(key);
    }

    PlayerFixture fixture_;
    // Removes its folder when destroyed, with each case's file and the copy ending in .left.
    QTemporaryDir files_;
    QString file_;
};

int main(int argc, char **argv) {
    // The application has to exist before any widget is built, and it outlives the test object
    // declared after it.
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    CommonSettingViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "common_setting_view_test.moc"
