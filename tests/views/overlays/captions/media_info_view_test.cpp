// The media information panel's stream choices and header, driven as the
// main window drives it; the commands it posts to the play task are
// recorded with their 12 bytes.
#include "play_commands.h"

#include "overlays/captions/sub_title_language_view.h"
#include "overlays/player/media_info_view.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "overlay_entries.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "player_fixture.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace tavello::test;

namespace {

// A channel without a logo of its own and a present event of 30 minutes.
Entry ChannelEntry(const char *name, const char *event, int64_t start = 1000000) {
    Entry entry(NewPlaylistItem());
    ChannelsItem *record = entry->pChannelsItem;
    ReplaceText(record->channelsName, CopyText(name));
    ReplaceText(record->eventName, CopyText(event));
    // The time texts are fixed and do not follow from start; the numeric fields agree among
    // themselves, by default 1000000 to 1001800 with a duration of 1800.
    ReplaceText(record->startTimeChr, CopyText("20:00"));
    ReplaceText(record->endTimeChr, CopyText("20:30"));
    record->startTime = start;
    record->endTime = start + 1800;
    record->duration = 1800;
    record->progress = 40;
    return entry;
}

// One expected post to the play task: the command number and the stream entry whose bytes it must
// carry.
struct Command {
    uint32_t command;
    EsInfo entry;
};

// The rows of a popup as "label" and "label*" for the checked one; hidden
// rows in brackets.
QStringList Rows(const SubTitleLanguageView &popup) {
    QStringList rows;
    for (int i = 0; i < popup.Count(); ++i) {
        // isHidden() is asked, not isVisible(): while the popup itself is not on screen no row is
        // visible, but only a row hidden on purpose counts as hidden. The mark goes on before the
        // brackets, so a hidden checked row would read "[NULL*]".
        const QRadioButton *button = popup.LanguageButton(i);
        QString row = button->text() + (button->isChecked() ? QStringLiteral("*") : QString());
        rows << (button->isHidden() ? QStringLiteral("[%1]").arg(row) : row);
    }
    return rows;
}

// Compares everything recorded since the last clear, in order, so an extra or missing command
// fails as well. The sizes are compared first because a failed QCOMPARE returns at once, which
// keeps the index below inside expected. That return leaves only this helper: the calling test
// runs on, though it counts as failed.
void CompareCommands(const std::vector<Command> &expected) {
    const std::vector<RecordedCall> calls = PlayCommands().calls();
    QCOMPARE(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        QCOMPARE(calls[i].value, expected[i].command);
        QCOMPARE(calls[i].data, Bytes(expected[i].entry));
    }
}

// The second argument is the language index that the popups turn into a label: in the rows below 1
// reads EN, 2 CS, 4 TR, 7 RU and 8 DE. The teletext stream and its subtitle page share pid 0x120,
// so only kind and language tell them apart.
const EsInfo kAudioEn = Es(ES_KIND_AUDIO, 1, 0x101, 0x04);
const EsInfo kTeletext = Es(ES_KIND_TELETEXT, 0, 0x120);
const EsInfo kTeletextPageEn = Es(ES_KIND_TELETEXT_SUBTITLE, 1, 0x120);
const EsInfo kDvbDe = Es(ES_KIND_DVB_SUBTITLE, 8, 0x130);

} // namespace

// QtTest keeps a table cell as a meta type, so addColumn and QFETCH need both types declared. The
// macro has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(MoreInfo_t)
Q_DECLARE_METATYPE(std::vector<Command>)

class MediaInfoViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }
    // The recorder is shared by the whole program. QtTest calls init before each test function and
    // each data row, so every comparison starts from an empty list.
    void init() { PlayCommands().clear(); }

    // The stream list fills the popups and opens the preferred choices.
    void streamList_data() {
        // Each row streams its values in this column order. For subtitles the preference 0 means
        // English, 1 German and 2 none; for audio 0 means English and 1 German.
        QTest::addColumn<MoreInfo_t>("list");
        QTest::addColumn<int>("audioPreference");
        QTest::addColumn<int>("subtitlePreference");
        QTest::addColumn<QStringList>("subtitleRows");
        QTest::addColumn<QStringList>("audioRows");
        QTest::addColumn<bool>("audioButton");
        QTest::addColumn<std::vector<Command>>("commands");

        // Four streams give two subtitle rows and one audio row: the plain teletext stream gets no
        // row but enables the teletext button. With a single audio stream the audio button stays
        // disabled, and the preferred EN is checked without a command.
        const MoreInfo_t mixed = StreamList({kAudioEn, kTeletext, kTeletextPageEn, kDvbDe});
        QTest::newRow("German subtitles preferred")
            << mixed << 0 << 1 << QStringList{"EN(TXT)", "DE*"} << QStringList{"EN*"} << false
            << std::vector<Command>{{PLAY_CMD_SET_SUBTITLE, kDvbDe}};
        QTest::newRow("English subtitles preferred")
            << mixed << 0 << 0 << QStringList{"EN(TXT)*", "DE"} << QStringList{"EN*"} << false
            << std::vector<Command>{{PLAY_CMD_SET_SUBTITLE, kTeletextPageEn}};
        QTest::newRow("subtitles inactive")
            << mixed << 0 << 2 << QStringList{"EN(TXT)", "DE"} << QStringList{"EN*"} << false
            << std::vector<Command>{};
        // Both streams carry language 1 and differ only in pid. The first one wins, and the
        // command's bytes show that it was 0x140.
        const EsInfo firstEn = Es(ES_KIND_DVB_SUBTITLE, 1, 0x140);
        const EsInfo secondEn = Es(ES_KIND_DVB_SUBTITLE, 1, 0x141);
        QTest::newRow("two English subtitles")
            << StreamList({firstEn, secondEn}) << 0 << 0 << QStringList{"EN*", "EN"}
            << QStringList{} << false << std::vector<Command>{{PLAY_CMD_SET_SUBTITLE, firstEn}};
        // Neither stream is English, so the first is checked and, unlike a preferred match, also
        // posted as an audio change.
        const EsInfo czech = Es(ES_KIND_AUDIO, 2, 0x102, 0x03);
        const EsInfo russian = Es(ES_KIND_AUDIO, 7, 0x103, 0x03);
        QTest::newRow("no preferred audio")
            << StreamList({czech, russian}) << 0 << 2 << QStringList{} << QStringList{"CS*", "RU"}
            << true << std::vector<Command>{{PLAY_CMD_AUDIO_CHANGE, czech}};
        // Language index 0 has no usable label, so its row is hidden and the fallback passes over
        // it to the Turkish stream. The audio button is enabled all the same, with two streams in
        // the popup.
        const EsInfo unknown = Es(ES_KIND_AUDIO, 0, 0x104, 0x03);
        const EsInfo turkish = Es(ES_KIND_AUDIO, 4, 0x105, 0x03);
        QTest::newRow("unknown language first")
            << StreamList({unknown, turkish}) << 0 << 2 << QStringList{}
            << QStringList{"[NULL]", "TR*"} << true
            << std::vector<Command>{{PLAY_CMD_AUDIO_CHANGE, turkish}};
        const EsInfo german = Es(ES_KIND_AUDIO, 8, 0x106, 0x04);
        QTest::newRow("German audio preferred")
            << StreamList({kAudioEn, german}) << 1 << 2 << QStringList{} << QStringList{"EN", "DE*"}
            << true << std::vector<Command>{};
    }
    void streamList() {
        QFETCH(MoreInfo_t, list);
        QFETCH(int, audioPreference);
        QFETCH(int, subtitlePreference);
        QFETCH(QStringList, subtitleRows);
        QFETCH(QStringList, audioRows);
        QFETCH(bool, audioButton);
        QFETCH(std::vector<Command>, commands);
        MediaInfoView panel;
        // The preferences go in before the list, because the panel picks and opens its streams
        // while it takes the list in.
        panel.SetPreferredAudioLanguage(audioPreference);
        panel.SetPreferredSubtitleLanguage(subtitlePreference);
        panel.CallBackMoreEsInfoSlot(&list);
        QCOMPARE(Rows(*panel.SubtitlePopup()), subtitleRows);
        QCOMPARE(Rows(*panel.AudioPopup()), audioRows);
        QCOMPARE(panel.SubtitleBt->isEnabled(), !subtitleRows.isEmpty());
        QCOMPARE(panel.audioBt->isEnabled(), audioButton);
        // This holds because the one table list with teletext has it in second place, and every
        // list has at least two entries.
        QCOMPARE(panel.TeleteTextBt->isEnabled(), list.items[1].kind == ES_KIND_TELETEXT);
        // "INACTIVE" must be checked exactly when no subtitle row is. Joining the rows lets one
        // search cover them all: "EN(TXT)DE*" has a star, so "INACTIVE" is off; an empty list has
        // none, so it is on.
        QCOMPARE(panel.SubtitlePopup()->SubtitleInActiveBt->isChecked(),
                 !subtitleRows.join(QString()).contains(QLatin1Char('*')));
        CompareCommands(commands);
    }

    // The record holds 32 entries whatever count the play task sends.
    void countAboveTheRecordIsClamped() {
        MoreInfo_t list{};
        // Each entry gets its own pid, 0x200 upwards, so the bytes of a command show which entry
        // was sent.
        for (int i = 0; i < PLAY_MAX_ES; ++i) {
            list.items[i] = Es(ES_KIND_DVB_SUBTITLE, 6, static_cast<uint16_t>(0x200 + i));
        }
        // Taking 40 at its word would read past the end of items.
        list.count = 40;
        MediaInfoView panel;
        panel.CallBackMoreEsInfoSlot(&list);
        QCOMPARE(panel.SubtitlePopup()->Count(), PLAY_MAX_ES);
        // No preference was set, and the list opened no subtitle by itself, so this click accounts
        // for the only command.
        panel.SubtitleLanguageButtonClicked(PLAY_MAX_ES - 1);
        CompareCommands({{PLAY_CMD_SET_SUBTITLE, list.items[PLAY_MAX_ES - 1]}});
        // Beyond the list the command goes without data.
        panel.SubtitleLanguageButtonClicked(PLAY_MAX_ES);
        // CompareCommands cannot express this case, as it expects the bytes of an entry with every
        // command.
        const std::vector<RecordedCall> calls = PlayCommands().calls();
        QCOMPARE(calls.size(), size_t{2});
        QCOMPARE(calls[1].value, uint32_t{PLAY_CMD_SET_SUBTITLE});
        QVERIFY(calls[1].data.empty());
    }

    // A new list closes the open subtitle (its old entry) before it opens
    // the preferred one of the new list.
    void secondListClosesTheOpenSubtitleFirst() {
        MediaInfoView panel;
        panel.SetPreferredSubtitleLanguage(1);
        QSignalSpy off(&panel, &MediaInfoView::SubtitleInActiveBtClickedSignal);
        MoreInfo_t first = StreamList({kAudioEn, kDvbDe});
        panel.CallBackMoreEsInfoSlot(&first);
        const EsInfo newDe = Es(ES_KIND_DVB_SUBTITLE, 8, 0x150);
        MoreInfo_t second = StreamList({kAudioEn, newDe});
        // The close must carry pid 0x130 from the first list and come before 0x150 is opened. The
        // first list found nothing open, so it posted no close and the off signal counts 1.
        panel.CallBackMoreEsInfoSlot(&second);
        CompareCommands({{PLAY_CMD_SET_SUBTITLE, kDvbDe},
                         {PLAY_CMD_CLOSE_SUBTITLE, kDvbDe},
                         {PLAY_CMD_SET_SUBTITLE, newDe}});
        QCOMPARE(off.count(), 1);
        QVERIFY(panel.IsSubtitleOpen());
        // A null list only resets.
        panel.CallBackMoreEsInfoSlot(nullptr);
        QVERIFY(!panel.IsSubtitleOpen());
        QVERIFY(!panel.SubtitleBt->isEnabled());
        QCOMPARE(panel.SubtitlePopup()->Count(), 0);
    }

    // "INACTIVE" closes the open subtitle once; the teletext button starts
    // teletext and the remembered subtitle comes back only when open.
    void inactiveTeletextAndReopen() {
        MediaInfoView panel;
        MoreInfo_t list = StreamList({kAudioEn, kTeletext, kTeletextPageEn, kDvbDe});
        panel.CallBackMoreEsInfoSlot(&list);
        QSignalSpy teletext(&panel, &MediaInfoView::TeleTextButtonClickedSignal);
        QSignalSpy shown(&panel, &MediaInfoView::SubtitleButtonClickedSignal);
        QSignalSpy off(&panel, &MediaInfoView::SubtitleInActiveBtClickedSignal);

        // Nothing has been opened yet, so there is no subtitle to bring back and nothing is
        // posted.
        panel.OpenCurrentSubtitle();
        QVERIFY(PlayCommands().calls().empty());
        // The index counts popup rows, not list entries: row 0 is EN(TXT) and row 1 is DE, which
        // is entry 3 of the list.
        panel.SubtitlePopup()->LanguageButton(1)->click();
        panel.TeleteTextBt->click();
        QCOMPARE(teletext.count(), 1);
        // Starting teletext posted no close and left the subtitle marked as open, so the German
        // entry is sent again.
        panel.OpenCurrentSubtitle();
        panel.SubtitlePopup()->SubtitleInActiveBt->click();
        // The second click finds nothing open: one close command and one off signal for two
        // clicks.
        panel.SubtitlePopup()->SubtitleInActiveBt->click();
        CompareCommands({{PLAY_CMD_SET_SUBTITLE, kDvbDe},
                         {PLAY_CMD_START_TELETEXT, kTeletext},
                         {PLAY_CMD_SET_SUBTITLE, kDvbDe},
                         {PLAY_CMD_CLOSE_SUBTITLE, kDvbDe}});
        QCOMPARE(shown.count(), 2);
        QCOMPARE(off.count(), 1);
        QVERIFY(!panel.IsSubtitleOpen());

        // Audio choice by popup index.
        PlayCommands().clear();
        panel.OpenAudio(0);
        CompareCommands({{PLAY_CMD_AUDIO_CHANGE, kAudioEn}});
    }

    // The popup's bottom edge lies the progress bar's height below the
    // panel's top, centred over its button.
    void popupPlacement() {
        MediaInfoView panel;
        // Two audio streams and one subtitle enable both buttons; click() on a disabled button
        // would do nothing.
        MoreInfo_t list = StreamList({kAudioEn, Es(ES_KIND_AUDIO, 8, 0x106), kDvbDe});
        panel.CallBackMoreEsInfoSlot(&list);
        panel.resize(874, 204);
        panel.move(100, 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The expected positions below start from 100 and 800, so the panel must really lie there.
        QCOMPARE(panel.pos(), QPoint(100, 800));
        for (QPushButton *button : {panel.SubtitleBt, panel.audioBt}) {
            button->click();
            SubTitleLanguageView *popup =
                button == panel.SubtitleBt ? panel.SubtitlePopup() : panel.AudioPopup();
            QVERIFY(popup->isVisible());
            const QPoint at = button->mapTo(panel.infoWidget, QPoint(0, 0));
            // Centring takes 44 as the button's width: a popup 100 wide starts (44 - 100) / 2 =
            // -28, that is 28 pixels left of the button. For y, a bar 6 high and a popup 90 high
            // would give 800 + 6 - 90 = 716, with the bottom edge at 806.
            const int x = 100 + panel.infoWidget->x() + at.x() + (44 - popup->width()) / 2;
            const int y = 800 + panel.progressBar->height() - popup->height();
            QTRY_COMPARE(popup->pos(), QPoint(x, y));
            popup->hide();
        }
    }

    // Broadcast texts are never read as markup.
    void headerShowsPlainTexts() {
        MediaInfoView panel;
        const Entry entry = ChannelEntry("<b>Kanal</b>", "<img src=\"x\">Film");
        {
            // The play-list lock is held while the panel reads the entry.
            PlayListLock lock;
            panel.SetChannelInfo(entry.get());
        }
        for (QLabel *label : {static_cast<QLabel *>(panel.TitleLabel), panel.KindLabel,
                              static_cast<QLabel *>(panel.NextTitleLabel),
                              static_cast<QLabel *>(panel.LogoLabel)}) {
            // The format has to be checked by itself: text() returns the raw string even when a
            // label renders it as markup, which QLabel's default format does for text that looks
            // like tags.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("<img src=\"x\">Film"));
        // Without a logo the label shows the channel's name instead.
        QCOMPARE(panel.LogoLabel->text(), QStringLiteral("<b>Kanal</b>"));
        QCOMPARE(panel.CurrTimeLabel->text(), QStringLiteral("20:00 - 20:30"));

        panel.SetChannelInfo(nullptr);
        QCOMPARE(panel.TitleLabel->text(), QString());
        QCOMPARE(panel.LogoLabel->text(), QString());
        QCOMPARE(panel.progressBar->value(), 0);
    }

    // Only a complete present event refreshes; the same event again only
    // moves the progress.
    void updateChannelInfo() {
        MediaInfoView panel;
        Entry entry = ChannelEntry("Tavello Eins HD", "Testbild");
        ChannelsItem *record = entry->pChannelsItem;
        // Held to the end of the test, since the record is changed between the updates.
        PlayListLock lock;
        // The record is made incomplete in two ways, first by a zero duration and then by a
        // missing end text; each time the title must stay empty.
        record->duration = 0;
        panel.UpdateChannelInfo(entry.get());
        QCOMPARE(panel.TitleLabel->text(), QString());
        record->duration = 1800;
        ReplaceText(record->endTimeChr, nullptr);
        panel.UpdateChannelInfo(entry.get());
        QCOMPARE(panel.TitleLabel->text(), QString());
        ReplaceText(record->endTimeChr, CopyText("20:30"));

        panel.UpdateChannelInfo(entry.get());
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("Testbild"));
        QCOMPARE(panel.LogoLabel->text(), QStringLiteral("Tavello Eins HD"));
        // A marker put in from outside: if the panel wrote the header again for the same event, it
        // would be overwritten. The bar still has to move from 40 to 75.
        panel.TitleLabel->setText(QStringLiteral("changed"));
        record->progress = 75;
        panel.UpdateChannelInfo(entry.get());
        QCOMPARE(panel.progressBar->value(), 75);
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("changed"));
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    // The application object must exist before any widget. The test object is made after it and so
    // is destroyed, with its fixture, before it.
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    MediaInfoViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "media_info_view_test.moc"
