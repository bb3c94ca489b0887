// The panel's present/next lookup against a real guide database: events
// written with the guide's own present/following writer, the receiver clock
// set to a fixed time, the genre texts of the receiver's genre table.
#include "guide_db_file.h"
#include "guide_receiver.h"
#include "guide_section.h"

#include "overlays/player/media_info_view.h"

#include "epg_save_table.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "overlay_entries.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "player_fixture.h"

#include <QTest>

#include <memory>
#include <string>

using namespace tavello::test;

namespace {

constexpr uint16_t kNetworkId = 8395;
constexpr uint16_t kTsId = 8465;

// The play-list entry of the service whose present event the display
// record names.
Entry ServiceEntry(uint16_t serviceId, const char *event, int64_t start) {
    Entry entry(NewPlaylistItem());
    entry->pServiceInfo->m_stService.m_dwNetId = kNetworkId;
    entry->pServiceInfo->m_stService.m_dwTsId = kTsId;
    entry->pServiceInfo->m_stService.m_dwServiceId = serviceId;
    ChannelsItem *record = entry->pChannelsItem;
    ReplaceText(record->channelsName, CopyText("Tavello Eins HD"));
    ReplaceText(record->eventName, CopyText(event));
    ReplaceText(record->startTimeChr, CopyText("--:--"));
    ReplaceText(record->endTimeChr, CopyText("--:--"));
    record->startTime = start;
    record->endTime = start + 1800;
    record->duration = 1800;
    return entry;
}

struct PfEvent {
    const char *name;
    int64_t start;
    uint32_t duration;
    const char *description = "";
    std::vector<uint8_t> contents = {};
};

// One present/following section of the service, events in this order.
void WriteEvents(uint16_t serviceId, const std::vector<PfEvent> &events) {
    GuideSection section(serviceId, kTsId, kNetworkId);
    uint16_t eventId = 1;
    for (const PfEvent &event : events) {
        EPG_EventNode_t &node =
            section.addEvent(eventId++, static_cast<uint32_t>(event.start), event.duration);
        GuideSection::addShortEvent(node, "deu", event.name, "kurz");
        if (event.description[0] != '\0') {
            GuideSection::addExtendedEvent(node, "deu", event.description);
        }
        for (uint8_t content : event.contents) {
            GuideSection::addContent(node, content, 0);
        }
    }
    QCOMPARE(EPG_SaveEitPfEvents(section.header()), 0);
}

} // namespace

class MediaInfoLookupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_.Init();
        StartGuide();
        now_ = EPG_DateToSeconds(2026, 1, 1, 12, 0, 0);
        SetReceiverTime(now_);
        WriteEvents(1, {{"Danach", now_ + 1200, 1800},
                        {"Jetzt", now_ - 600, 1800, "Lange Beschreibung", {0x30, 0x72}}});
        WriteEvents(2, {{"Spaeter", now_ + 3000, 1800}, {"Ohne Dauer", now_ - 300, 0}});
        WriteEvents(3, {{"Lang", now_ - 600, 1800, "", {0xB0, 0xC0}}});
        WriteEvents(4, {{"Ohne Genre", now_ - 600, 1800, "", {0xF0}}});
        // Genre texts of main genres that the table leaves free.
        GuideDbFile file;
        int column = 1000;
        for (const auto &[level, text] :
             {std::pair{11, std::string(40, 'A')}, std::pair{11, std::string(40, 'B')},
              std::pair{11, std::string(40, 'C')}, std::pair{12, std::string("Danach")}}) {
            QCOMPARE(file.exec("INSERT INTO content_nibble_table (content_nibble_level_1, "
                               "content_nibble_level_2, user_nibble_1, user_nibble_2, "
                               "ISO_639_language_code, content_nibble_description, "
                               "column_number) VALUES ('" +
                               std::to_string(level) + "', '0', '0', '0', 'deu', '" + text +
                               "', '" + std::to_string(column++) + "')"),
                     0);
        }
    }
    void init() {
        KvPlayerManager::GetInstance()->SetOsdLanguage(0);
        SetReceiverTime(now_);
    }

    // Rows come as next, then present: both are shown, with the present
    // event's description and its genres in the display language.
    void presentAndNext() {
        MediaInfoView panel;
        const Entry entry = ServiceEntry(1, "Jetzt", now_ - 600);
        {
            PlayListLock lock;
            panel.SetChannelInfo(entry.get());
        }
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("Jetzt"));
        QCOMPARE(panel.CurrTimeLabel->text(), QStringLiteral("11:50 - 12:20"));
        QCOMPARE(panel.progressBar->value(), 33);
        QCOMPARE(panel.NextTitleLabel->GetText(), QStringLiteral("Danach"));
        QCOMPARE(panel.NextTimeLabel->text(), QStringLiteral("Danach 12:20 - 12:50"));
        QCOMPARE(panel.DescriptionLabel->toPlainText(), QStringLiteral("Lange Beschreibung"));
        QCOMPARE(panel.KindLabel->text(), QStringLiteral("Show  Kultur"));

        KvPlayerManager::GetInstance()->SetOsdLanguage(1);
        {
            PlayListLock lock;
            panel.SetChannelInfo(entry.get());
        }
        QCOMPARE(panel.KindLabel->text(), QStringLiteral("show/game show  arts/culture"));
    }

    // A present event that starts after now keeps the bar; a stored
    // duration of 0 gives no progress (and no division by it).
    void progressKeptWithoutAUsableDuration() {
        MediaInfoView panel;
        const Entry first = ServiceEntry(1, "Jetzt", now_ - 600);
        const Entry future = ServiceEntry(2, "Spaeter", now_ + 3000);
        const Entry noDuration = ServiceEntry(2, "Ohne Dauer", now_ - 300);
        PlayListLock lock;
        panel.UpdateChannelInfo(first.get());
        QCOMPARE(panel.progressBar->value(), 33);
        panel.UpdateChannelInfo(future.get());
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("Spaeter"));
        QCOMPARE(panel.progressBar->value(), 33);
        panel.UpdateChannelInfo(noDuration.get());
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("Ohne Dauer"));
        QCOMPARE(panel.CurrTimeLabel->text(), QStringLiteral("11:55 - 11:55"));
        QCOMPARE(panel.progressBar->value(), 33);
    }

    // Without a present row only the next lines change; no description or
    // genre is looked up.
    void onlyANextRow() {
        MediaInfoView panel;
        const Entry entry = ServiceEntry(1, "Nicht im Guide", now_ - 600);
        {
            PlayListLock lock;
            panel.SetChannelInfo(entry.get());
        }
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("Nicht im Guide"));
        QCOMPARE(panel.CurrTimeLabel->text(), QStringLiteral("--:-- - --:--"));
        QCOMPARE(panel.progressBar->value(), 0);
        QCOMPARE(panel.NextTitleLabel->GetText(), QStringLiteral("Danach"));
        QCOMPARE(panel.DescriptionLabel->toPlainText(), QString());
        QCOMPARE(panel.KindLabel->text(), QString());
    }

    // The genre text stops before the first description that does not fit
    // in 99 characters, and no later content row is looked up; a content
    // row without descriptions leaves the genre line as it was.
    void genreTextLimits() {
        MediaInfoView panel;
        const Entry longGenres = ServiceEntry(3, "Lang", now_ - 600);
        const Entry noGenre = ServiceEntry(4, "Ohne Genre", now_ - 600);
        PlayListLock lock;
        panel.UpdateChannelInfo(longGenres.get());
        const QString expected =
            QString(40, QLatin1Char('A')) + QStringLiteral("  ") + QString(40, QLatin1Char('B'));
        QCOMPARE(panel.KindLabel->text(), expected);
        panel.UpdateChannelInfo(noGenre.get());
        QCOMPARE(panel.TitleLabel->text(), QStringLiteral("Ohne Genre"));
        QCOMPARE(panel.KindLabel->text(), expected);
    }

    // A programme change that the receiver's clock passes before the
    // broadcast names the new present event's follower: the next lines stop
    // naming the event that now runs, and name the follower once the guide
    // holds it, while the present event stays the same.
    void nextEventAcrossAProgrammeChange() {
        const int64_t change = now_ + 7200;
        WriteEvents(5, {{"Vorher", change - 1800, 1800}, {"Jetzt", change, 1800}});
        MediaInfoView panel;
        const auto shown = [&panel] {
            return QStringList{panel.TitleLabel->text(), panel.NextTimeLabel->text(),
                               panel.NextTitleLabel->GetText()};
        };
        const Entry before = ServiceEntry(5, "Vorher", change - 1800);
        const Entry after = ServiceEntry(5, "Jetzt", change);
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
        PlayListLock lock;
        SetReceiverTime(change - 60);
        panel.UpdateChannelInfo(before.get());
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("Vorher"), QStringLiteral("Next 14:00 - 14:30"),
                              QStringLiteral("Jetzt")}));
        SetReceiverTime(change + 10);
        panel.UpdateChannelInfo(after.get());
        QCOMPARE(shown(), (QStringList{QStringLiteral("Jetzt"), QString(), QString()}));
        WriteEvents(5, {{"Danach", change + 1800, 1800}});
        panel.UpdateChannelInfo(after.get());
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("Jetzt"), QStringLiteral("Next 14:30 - 15:00"),
                              QStringLiteral("Danach")}));
    }

private:
    PlayerFixture fixture_;
    int64_t now_ = 0;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    MediaInfoLookupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "media_info_lookup_test.moc"
