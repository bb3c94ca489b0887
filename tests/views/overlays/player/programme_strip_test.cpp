// The programme strip filled from play-list entries, as the main window
// does on a channel change and after a guide refresh (PlayListMutex held).
#include "overlay_entries.h"
#include "shown_picture.h"

#include "overlays/player/progress_view.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "play_list_mutex.h"
#include "player_fixture.h"
#include "skin_path.h"

#include <QTest>

using tavello::test::PlayerFixture;

// The entries belong to the cases, and each is declared before the strip that shows it, so it is
// destroyed after the strip. The strip's setters are called with the lock held.
class ProgrammeStripTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }

    // The one logo rule: a tile, or the channel's name as plain text.
    void logoOrName_data() { AddLogoRuleRows("<b>X</b>"); }
    void logoOrName() {
        QFETCH(QByteArray, logo);
        QFETCH(bool, picture);
        QFETCH(QString, text);
        RecordTexts texts;
        // A null array must become a null pointer here: constData() of a null QByteArray points to
        // an empty string, which would be a different case from having no logo name.
        texts.logo = logo.isNull() ? nullptr : logo.constData();
        texts.name = "<b>X</b>";
        texts.event = "<b>Krimi</b>";
        const Entry entry = MakeEntry(texts);
        ProgressView strip;
        {
            PlayListLock lock;
            strip.SetChannelInfo(entry.get());
        }
        QCOMPARE(ShowsPicture(*strip.MediaLogo), picture);
        QCOMPARE(strip.MediaLogo->text(), text);
        QCOMPARE(strip.MediaLogo->textFormat(), Qt::PlainText);
        QCOMPARE(strip.MedaiaTitle->GetText(), QStringLiteral("<b>Krimi</b>"));
        QCOMPARE(strip.MedaiaTitle->textFormat(), Qt::PlainText);
    }

    void timesAreTwoLabelsWithoutADash() {
        RecordTexts texts;
        // With an empty end time the begin label must still read just "20:00". In the list's row,
        // the same times are one text, as in "20:00 - 20:20".
        texts.end = "";
        texts.progress = 55;
        const Entry entry = MakeEntry(texts);
        ProgressView strip;
        {
            PlayListLock lock;
            strip.SetChannelInfo(entry.get());
        }
        QCOMPARE(strip.BeginTime->text(), QStringLiteral("20:00"));
        QCOMPARE(strip.EndTime->text(), QString());
        QCOMPARE(strip.progressBar->value(), 55);
    }

    void nullEntryClears() {
        const Entry entry = MakeEntry();
        ProgressView strip;
        PlayListLock lock;
        // The strip is filled first, so that the empty labels and the 0 below are the work of the
        // null call and not the state of a new strip.
        strip.SetChannelInfo(entry.get());
        strip.SetChannelInfo(nullptr);
        QCOMPARE(strip.MedaiaTitle->GetText(), QString());
        QCOMPARE(strip.MediaLogo->text(), QString());
        QVERIFY(!ShowsPicture(*strip.MediaLogo));
        QCOMPARE(strip.BeginTime->text(), QString());
        QCOMPARE(strip.EndTime->text(), QString());
        QCOMPARE(strip.progressBar->value(), 0);
    }

    // An update overwrites without clearing first; an entry without a
    // record changes nothing.
    void updateOverwrites() {
        const Entry first = MakeEntry();
        RecordTexts next;
        next.event = "Wetter";
        next.start = "20:15";
        next.end = "20:20";
        next.progress = 5;
        const Entry second = MakeEntry(next);
        ProgressView strip;
        PlayListLock lock;
        strip.SetChannelInfo(first.get());
        strip.UpdateChannelInfo(second.get());
        QCOMPARE(strip.MedaiaTitle->GetText(), QStringLiteral("Wetter"));
        QCOMPARE(strip.EndTime->text(), QStringLiteral("20:20"));
        // Borrows the service info of the second entry and has no record. It is a plain local
        // object without the releasing owner, so the shared service info is not freed twice. The
        // bar still shows 5 from the update before.
        PlaylistItemInfo bare{second->pServiceInfo, nullptr};
        strip.UpdateChannelInfo(&bare);
        QCOMPARE(strip.progressBar->value(), 5);
    }

    void longTitleScrollsWhileShown() {
        const QByteArray title(90, 'W');
        RecordTexts texts;
        texts.event = title.constData();
        const Entry entry = MakeEntry(texts);
        ProgressView strip;
        {
            PlayListLock lock;
            strip.SetChannelInfo(entry.get());
        }
        // The title is set while the strip is hidden, and the marquee is checked after it is
        // shown. Hiding must stop the timer but keep the whole title.
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QVERIFY(MarqueeRuns(*strip.MedaiaTitle));
        strip.hide();
        QVERIFY(!MarqueeRuns(*strip.MedaiaTitle));
        QCOMPARE(strip.MedaiaTitle->GetText(), QString::fromLatin1(title));
    }

    // The size and the fixed text are checked on a strip that has had no entry.
    void formAndTexts() {
        ProgressView strip;
        QCOMPARE(strip.size(), QSize(854, 132));
        QCOMPARE(strip.MoreInfo->text(), QStringLiteral("MORE INFO"));
        QCOMPARE(strip.progressBar->size(), QSize(570, 6));
        QVERIFY(strip.testAttribute(Qt::WA_TranslucentBackground));
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    ProgrammeStripTest test;
    // The number of failed tests becomes the exit status, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "programme_strip_test.moc"
