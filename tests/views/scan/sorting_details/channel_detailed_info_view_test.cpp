// The event details page on the receiver's own guide: EIT sections written
// through the guide's entry for them into a database in the test's data
// folder, with the receiver clock set to a chosen time.
#include "guide_receiver.h"
#include "play_list_entries.h"
#include "player_fixture.h"

#include "scan/channel_detailed_info_view.h"

#include "epg_programs_list_data_base.h"
#include "global_application.h"
#include "guide_db_file.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "play_list_entry.h"
#include "skin_path.h"

#include "epg_tasks.h"
#include "si/epg_ingest.h"
#include "streamkit/eit_builder.h"
#include "test_clock.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavello::test;
namespace sk = tavello::streamkit;

namespace {

// Tuesday 5 March 2024, 12:00 in guide seconds (no local offset).
constexpr int64_t kMidnight = 1709596800;
// Noon, so kNow is 1709596800 + 43200 = 1709640000. The start times in the tests are placed around
// it: 11:00 or 11:30 for running events, 20:15 for future ones.
constexpr int64_t kNow = kMidnight + 12 * 3600;
constexpr int64_t kDay = 86400;
constexpr uint16_t kNetworkId = 8468;
constexpr uint16_t kTsId = 1025;
constexpr uint16_t kServiceId = 28106;

// The day is an offset from 5 March, so -1 is the day before: At(-1, 23) is kMidnight - 86400 +
// 82800, one hour before midnight. Nothing is range-checked; the result is plain arithmetic in
// seconds.
int64_t At(int day, int hour, int minute = 0) {
    return kMidnight + day * kDay + hour * 3600 + minute * 60;
}

// An event carries its descriptors as one run of bytes, so a test that needs more than one
// descriptor concatenates them here, in the order given, before handing them to WriteEvent.
sk::Bytes Joined(std::initializer_list<sk::Bytes> parts) {
    sk::Bytes all;
    for (const sk::Bytes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// One event of the service in the schedule (table 0x50) or the
// present/following table (0x4E); true when the guide took it.
bool WriteEvent(int64_t start, uint32_t duration, const sk::Bytes &descriptors,
                uint8_t tableId = 0x50, uint16_t eventId = 1) {
    // The version lives across tests, so two sections written one after the other never carry the
    // same one. The field is five bits wide in DVB tables, hence the wrap from 31 to 0; a repeated
    // version would mark a section as unchanged.
    static uint8_t version = 0;
    version = static_cast<uint8_t>((version + 1) % 32);
    const sk::Bytes section =
        sk::EitSectionOf(tableId, sk::EitService{kServiceId, kTsId, kNetworkId}, version,
                         {sk::EitEvent{eventId, start, duration, descriptors}});
    // The guide reports success as 0, which is turned into true here so that callers can wrap the
    // call in QVERIFY. A section that was not taken then stops the test at the write instead of
    // showing up later as an empty label.
    return EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size())) == 0;
}

// The key has to name the same service as the section in WriteEvent, or the lookup finds nothing.
// The order differs between the two: network, transport stream, service here, but service,
// transport stream, network in EitService.
ServiceKey Key() {
    return ServiceKey{kNetworkId, kTsId, kServiceId, 3, 0, 522000};
}

// A search result's record: event times only.
struct SearchRecord {
    // The record owns its item from construction to destruction, so it must outlive the call that
    // shows it and must not be copied, since both copies would free the same item. The end is
    // derived: a start at 11:30 with 3600 seconds ends at 12:30.
    explicit SearchRecord(int64_t start, int32_t duration) : item(NewChannelsItem()) {
        item->startTime = start;
        item->endTime = start + duration;
        item->duration = duration;
    }
    ~SearchRecord() { FreeChannelsItem(item); }
    ChannelsItem *item;
};

// A guide cache service with one day of the given events.
struct GuideService {
    // Events keep the order of the list, so a position in it is the row index passed to
    // ShowGuideEvent. They all go under the one given day whatever their start date, which
    // guideRowUnderAnotherDay relies on.
    GuideService(int32_t year, int32_t month, int32_t day, int32_t weekDay,
                 std::initializer_list<std::pair<int64_t, uint32_t>> events)
        : entry(NewEpgServiceEntry(Key(), nullptr)) {
        EpgDayEntry *dayEntry = NewEpgDayEntry(year, month, day, weekDay);
        cache.AppendDay(entry->dayList, dayEntry);
        dayEntry->eventList = new EpgEventList;
        for (const auto &[start, duration] : events) {
            // Each cached event has the same name "E", unlike the titles written to the database,
            // so a title such as "Nacht" on the page can only have come from the database.
            cache.AppendEvent(dayEntry->eventList, NewEpgEventEntry("E", 1, start, duration));
        }
        cache.AppendService(entry);
    }
    EpgProgramsListDataBase cache;
    EpgServiceEntry *entry;
};

} // namespace

class ChannelDetailedInfoViewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The clock goes back to noon because eventAfter2038
    // moves it, and the view is built anew so that no label or button state carries over.
    void init() {
        SetReceiverTime(kNow);
        GuideDbFile file;
        // Both table families are emptied, schedule and present/following, with their short,
        // extended and content texts. Several tests use the same service, event id and start time,
        // so a row left behind could answer the query of a later test.
        file.exec("delete from eit_Schedule_table; delete from eit_Schedule_short_event_table; "
                  "delete from eit_Schedule_extented_event_table; delete from "
                  "eit_Schedule_content_table; delete from eit_pf_table; delete from "
                  "eit_pf_short_event_table; delete from eit_pf_extented_event_table; delete "
                  "from eit_pf_content_table;");
        view_ = std::make_unique<ChannelDetailedInfoView>();
    }
    // A failed QCOMPARE or QVERIFY returns from the test at once, so global state is restored here
    // rather than at the end of the tests that change it: the language for genres, the guide's
    // running flag for guideNotRunning.
    void cleanup() {
        view_.reset();
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
        EPG_SetInitialised(1);
    }

    void form() {
        QCOMPARE(view_->objectName(), QStringLiteral("ChannelDetailedInfoView"));
        // Masking with the expected flags leaves any further window flags out of the comparison.
        QCOMPARE(view_->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        QVERIFY(view_->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(view_->BackPushButton->text(), QStringLiteral("BACK"));
        QCOMPARE(view_->WatchPushButton->text(), QStringLiteral("WATCH"));
        QCOMPARE(view_->GetPlayListIndex(), -1);
        QCOMPARE(view_->ChannelLogoLabel->size(), QSize(200, 208));
        QCOMPARE(view_->scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view_->DetailInfoLabel->maximumWidth(), 590);
        // The spies must exist before the clicks, because click() emits at once. Each button has
        // to be relayed by the view's own signal exactly once.
        QSignalSpy back(view_.get(), &ChannelDetailedInfoView::BackPushButtonClickedSig);
        QSignalSpy watch(view_.get(), &ChannelDetailedInfoView::WatchPushButtonClickedSig);
        view_->BackPushButton->click();
        view_->WatchPushButton->click();
        QCOMPARE(back.count(), 1);
        QCOMPARE(watch.count(), 1);
    }

    // Broadcast texts are never markup, in any of the five labels.
    void textsArePlain() {
        for (QLabel *label : {view_->ChannelLogoLabel, view_->TimeLabel, view_->NameLabel,
                              view_->TypeLabel, view_->DetailInfoLabel}) {
            // A QLabel starts out with automatic format detection, which would take a title such
            // as <b>X</b> for rich text and show a bold X instead of the characters that were
            // sent.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(WriteEvent(At(0, 20, 15), 5400,
                           sk::ShortEventDescriptor("deu", "<b>X</b>", "<img src=\"a.png\">")));
        SearchRecord record(At(0, 20, 15), 5400);
        view_->SetChannelLogo(QStringLiteral("<i>Eins</i>"));
        view_->ShowSearchEvent(Key(), record.item);
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("<b>X</b>"));
        QCOMPARE(view_->DetailInfoLabel->text(), QStringLiteral("<img src=\"a.png\">"));
        QCOMPARE(view_->ChannelLogoLabel->text(), QStringLiteral("<i>Eins</i>"));
        // A string that is not an image file stays on the logo label as text, with no pixmap.
        // logoOfTheSkin covers the other case, the path of an existing picture.
        QVERIFY(view_->ChannelLogoLabel->pixmap(Qt::ReturnByValue).isNull());
    }

    void logoOfTheSkin() {
        view_->SetChannelLogo(SkinFile(QStringLiteral("ChannelLogo/DefaultLogo.png")));
        QVERIFY(!view_->ChannelLogoLabel->pixmap(Qt::ReturnByValue).isNull());
    }

    // WATCH needs an event that started today, has begun and is not over. The start counts as
    // running, the end does not: kNow - 60 plus 60 seconds ends exactly at noon and gives no
    // button. The event from 23:00 yesterday runs until 13:00, yet stays without one because of
    // its start date.
    void watchRules_data() {
        QTest::addColumn<int64_t>("start");
        QTest::addColumn<int32_t>("duration");
        QTest::addColumn<bool>("shown");
        QTest::newRow("running, started today") << At(0, 11, 30) << 3600 << true;
        QTest::newRow("started yesterday, still running") << At(-1, 23, 0) << 14 * 3600 << false;
        QTest::newRow("future") << At(0, 20, 15) << 3600 << false;
        QTest::newRow("over") << At(0, 9, 0) << 3600 << false;
        QTest::newRow("starts now") << kNow << 60 << true;
        QTest::newRow("ends now") << kNow - 60 << 60 << false;
    }
    void watchRules() {
        QFETCH(int64_t, start);
        QFETCH(int32_t, duration);
        QFETCH(bool, shown);
        // No event is written to the database here, so the button is decided by the times of the
        // record alone.
        SearchRecord record(start, duration);
        view_->HideWatchButton();
        view_->ShowSearchEvent(Key(), record.item);
        // The view is never shown in this test, so isVisible() would be false in either case;
        // isHidden() tells whether the button itself was hidden. The check runs once from a hidden
        // and once from a shown button, so that leaving the button untouched cannot pass for a
        // decision.
        QCOMPARE(!view_->WatchPushButton->isHidden(), shown);
        view_->ShowWatchButton();
        view_->ShowSearchEvent(Key(), record.item);
        QCOMPARE(!view_->WatchPushButton->isHidden(), shown);
    }

    // Nothing at all happens: no WATCH change, no query.
    void searchWithoutTimes() {
        // A decoy with start 0 and duration 0: if the page did query with missing times, "Nie"
        // could turn up in the name label in place of "set".
        QVERIFY(WriteEvent(0, 0, sk::ShortEventDescriptor("deu", "Nie", "")));
        // A record counts as having no times when either value is zero: first no start with a
        // duration of 3600, then a start at 11:00 with no duration.
        for (auto [start, duration] : {std::pair<int64_t, int32_t>{0, 3600}, {At(0, 11), 0}}) {
            SearchRecord record(start, duration);
            for (bool shown : {false, true}) {
                shown ? view_->ShowWatchButton() : view_->HideWatchButton();
                view_->SetNameText(QStringLiteral("set"));
                QCOMPARE(view_->ShowSearchEvent(Key(), record.item), 0);
                QCOMPARE(!view_->WatchPushButton->isHidden(), shown);
                QCOMPARE(view_->NameLabel->text(), QStringLiteral("set"));
            }
        }
        // A null record must be tolerated as well; there is nothing to compare, the call only has
        // to return.
        view_->ShowSearchEvent(Key(), nullptr);
    }

    void nowTile() {
        // Table 0x4E puts the event into the present/following tables, not the schedule that the
        // other tests fill.
        QVERIFY(WriteEvent(At(0, 11, 30), 3600, sk::ShortEventDescriptor("deu", "Jetzt", "Kurz"),
                           0x4E));
        PlaylistItemInfo *entry =
            MakeEntry(ServiceOf{"Eins", kServiceId, 522000, kTsId, kNetworkId});
        // The start has to equal that of the written event. The expected end of 12:30 is 11:30
        // plus its 3600 seconds.
        entry->pChannelsItem->startTime = At(0, 11, 30);
        view_->HideWatchButton();
        view_->ShowNowEvent(entry);
        QVERIFY(!view_->WatchPushButton->isHidden());
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("Jetzt"));
        QCOMPARE(view_->DetailInfoLabel->text(), QStringLiteral("Kurz"));
        QCOMPARE(view_->TimeLabel->text(), QStringLiteral("11:30 - 12:30"));
        FreePlaylistItem(entry);
    }

    // Indexes count from 0 and the day holds two events, so 2 is the first one past the end. The
    // column "queried" tells whether the row leads to an event at all, "shown" whether WATCH
    // appears for it.
    void guideRow_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("eventIndex");
        QTest::addColumn<bool>("queried");
        QTest::addColumn<bool>("shown");
        // The day entry is 5 March (Tuesday, weekday 2).
        QTest::newRow("running event of its day") << 5 << 0 << true << true;
        QTest::newRow("future event of its day") << 5 << 1 << true << false;
        QTest::newRow("index past the day's list") << 5 << 2 << false << false;
        QTest::newRow("no such day") << 6 << 0 << false << false;
    }
    void guideRow() {
        QFETCH(int, day);
        QFETCH(int, eventIndex);
        QFETCH(bool, queried);
        QFETCH(bool, shown);
        QVERIFY(WriteEvent(At(0, 11), 7200, sk::ShortEventDescriptor("deu", "Mittag", "")));
        QVERIFY(
            WriteEvent(At(0, 20, 15), 3600, sk::ShortEventDescriptor("deu", "Abend", ""), 0x50, 2));
        // The cached times repeat those just written: the cache supplies the row's event, the
        // database its texts. 11:00 plus 7200 seconds lasts until 13:00 and so is running at noon.
        GuideService service(2024, 3, 5, 2, {{At(0, 11), 7200}, {At(0, 20, 15), 3600}});
        view_->HideWatchButton();
        view_->ShowGuideEvent(service.entry, 2024, 3, day, day == 5 ? 2 : 3, eventIndex);
        QCOMPARE(!view_->WatchPushButton->isHidden(), shown);
        QCOMPARE(view_->NameLabel->text().isEmpty(), !queried);
        // A hidden button that stays hidden could also mean that the page hid it. Repeating the
        // call with the button shown proves that a row without an event leaves it alone.
        if (!queried) {
            view_->ShowWatchButton();
            view_->ShowGuideEvent(service.entry, 2024, 3, day, day == 5 ? 2 : 3, eventIndex);
            QVERIFY(!view_->WatchPushButton->isHidden());
        }
    }

    // A running event listed under a day that is not its start date.
    void guideRowUnderAnotherDay() {
        // From 23:00 on 4 March for 14 hours, so the event runs until 13:00 on the 5th. The row is
        // found under the 5th and its title is shown, but the start date rules WATCH out.
        QVERIFY(WriteEvent(At(-1, 23), 14 * 3600, sk::ShortEventDescriptor("deu", "Nacht", "")));
        GuideService service(2024, 3, 5, 2, {{At(-1, 23), 14 * 3600}});
        view_->ShowWatchButton();
        view_->ShowGuideEvent(service.entry, 2024, 3, 5, 2, 0);
        QVERIFY(view_->WatchPushButton->isHidden());
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("Nacht"));
    }

    // The extended text wins over the short one, which is used only when there is no extended
    // text. An end past midnight is shown as a plain time of day: 23:30 plus 3600 seconds reads
    // 00:30.
    void texts_data() {
        QTest::addColumn<int64_t>("start");
        QTest::addColumn<uint32_t>("duration");
        QTest::addColumn<QByteArray>("shortText");
        QTest::addColumn<QByteArray>("extendedText");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("short and extended")
            << At(0, 20, 15) << 5400u << QByteArray("Kurz") << QByteArray("Lang und breit")
            << QStringLiteral("20:15 - 21:45") << QStringLiteral("Lang und breit");
        QTest::newRow("short only") << At(0, 23, 30) << 3600u << QByteArray("Kurz") << QByteArray()
                                    << QStringLiteral("23:30 - 00:30") << QStringLiteral("Kurz");
        QTest::newRow("neither") << At(1, 6) << 60u << QByteArray() << QByteArray()
                                 << QStringLiteral("06:00 - 06:01") << QString();
    }
    void texts() {
        QFETCH(int64_t, start);
        QFETCH(uint32_t, duration);
        QFETCH(QByteArray, shortText);
        QFETCH(QByteArray, extendedText);
        QFETCH(QString, time);
        QFETCH(QString, text);
        sk::Bytes descriptors = sk::ShortEventDescriptor("deu", "Titel", shortText.toStdString());
        // With no extended text the descriptor is left out altogether, rather than sent with an
        // empty text.
        if (!extendedText.isEmpty()) {
            descriptors =
                Joined({descriptors,
                        sk::ExtendedEventDescriptor(0, 0, "deu", extendedText.toStdString())});
        }
        QVERIFY(WriteEvent(start, duration, descriptors));
        SearchRecord record(start, static_cast<int32_t>(duration));
        view_->ShowSearchEvent(Key(), record.item);
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("Titel"));
        QCOMPARE(view_->TimeLabel->text(), time);
        // Trimmed on purpose: the test fixes the words of the text, not white space around them.
        QCOMPARE(view_->DetailInfoLabel->text().trimmed(), text);
    }

    // An event after January 2038 is found by its whole start time.
    void eventAfter2038() {
        // Both values lie above 2147483647, the largest signed 32-bit number. The start,
        // 2209031400, would turn negative if any step on the way to the database or back cut it to
        // 32 bits, and the event would not be found.
        const int64_t now = 2208988800 + 12 * 3600; // 1 January 2040, noon
        SetReceiverTime(now);
        QVERIFY(WriteEvent(now - 600, 3600, sk::ShortEventDescriptor("deu", "Zukunft", "")));
        SearchRecord record(now - 600, 3600);
        view_->HideWatchButton();
        view_->ShowSearchEvent(Key(), record.item);
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("Zukunft"));
        QVERIFY(!view_->WatchPushButton->isHidden());
    }

    // The upper four bits choose the genre, so 0x10 and 0x14 both give "movie/drama". Names follow
    // the order of the entries, are joined by two spaces and are not merged when they repeat.
    void genres_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QList<int>>("nibbles");
        QTest::addColumn<QString>("genre");
        const QString movie = QStringLiteral("movie/drama");
        QTest::newRow("English") << KvPlayerManager::kEnglish << QList<int>{0x10, 0x23}
                                 << QStringLiteral("movie/drama  news/current affairs");
        QTest::newRow("German") << KvPlayerManager::kGerman << QList<int>{0x10, 0x20}
                                << QStringLiteral("Spielfilm/Serie  Nachrichten/Aktuelles");
        QTest::newRow("the same nibble twice")
            << KvPlayerManager::kEnglish << QList<int>{0x10, 0x14}
            << movie + QStringLiteral("  ") + movie;
        // 11 + 6 x 13 = 89 characters; a further part would make 102.
        QStringList seven;
        // The event has nine genres, eight of them films. Seven names make the 89 characters that
        // fit; an eighth would pass the limit of 99, so the label ends after a whole name and not
        // in the middle of one.
        for (int i = 0; i < 7; ++i) {
            seven.append(movie);
        }
        QTest::newRow("cut before the first part that does not fit")
            << KvPlayerManager::kEnglish
            << QList<int>{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x20}
            << seven.join(QStringLiteral("  "));
    }
    void genres() {
        QFETCH(int, language);
        QFETCH(QList<int>, nibbles);
        QFETCH(QString, genre);
        // The language is set before the event is shown, since the names are chosen while the
        // label is filled.
        KvPlayerManager::GetInstance()->SetOsdLanguage(language);
        std::vector<std::pair<uint8_t, uint8_t>> entries;
        for (int nibble : nibbles) {
            entries.emplace_back(static_cast<uint8_t>(nibble), 0);
        }
        QVERIFY(WriteEvent(At(0, 20), 3600,
                           Joined({sk::ShortEventDescriptor("deu", "Titel", ""),
                                   sk::ContentDescriptor(entries)})));
        SearchRecord record(At(0, 20), 3600);
        view_->ShowSearchEvent(Key(), record.item);
        QCOMPARE(view_->TypeLabel->text(), genre);
        QVERIFY(view_->TypeLabel->text().size() <= 99);
    }

    // What the main window set stays when the guide gives nothing.
    void guideNotRunning() {
        // The event is stored while the guide still runs, so the stopped guide is the only reason
        // for finding nothing.
        QVERIFY(WriteEvent(At(0, 20), 3600, sk::ShortEventDescriptor("deu", "Titel", "Text")));
        EPG_SetInitialised(0);
        view_->SetNameText(QStringLiteral("Name"));
        view_->SetTimeText(QStringLiteral("20:00 - 21:00"));
        SearchRecord record(At(0, 20), 3600);
        view_->ShowSearchEvent(Key(), record.item);
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("Name"));
        QCOMPARE(view_->TimeLabel->text(), QStringLiteral("20:00 - 21:00"));
        QCOMPARE(view_->DetailInfoLabel->text(), QString());
        QCOMPARE(view_->TypeLabel->text(), QString());
    }

    // BACK, the main window's clearing, then a new opening: only the new
    // event's data; WATCH keeps its state until a rule sets it again.
    void clearThenNewOpening() {
        // The first event has a text and a genre, the second has neither. Anything the page failed
        // to reset would therefore show up beside "Zweites".
        QVERIFY(WriteEvent(At(0, 11), 7200,
                           Joined({sk::ShortEventDescriptor("deu", "Erstes", "Eins"),
                                   sk::ContentDescriptor({{0x10, 0}})})));
        QVERIFY(
            WriteEvent(At(0, 20), 3600, sk::ShortEventDescriptor("deu", "Zweites", ""), 0x50, 2));
        view_->SetChannelLogo(QStringLiteral("Kanal"));
        SearchRecord first(At(0, 11), 7200);
        view_->ShowSearchEvent(Key(), first.item);
        QCOMPARE(view_->TypeLabel->text(), QStringLiteral("movie/drama"));
        view_->ClearInfo();
        for (QLabel *label : {view_->ChannelLogoLabel, view_->TimeLabel, view_->NameLabel,
                              view_->TypeLabel, view_->DetailInfoLabel}) {
            QCOMPARE(label->text(), QString());
        }
        // The first event runs from 11:00 to 13:00 and so has turned WATCH on. ClearInfo empties
        // the labels only; it is the second event, still in the future, that hides the button.
        QVERIFY(!view_->WatchPushButton->isHidden());
        SearchRecord second(At(0, 20), 3600);
        view_->ShowSearchEvent(Key(), second.item);
        QCOMPARE(view_->NameLabel->text(), QStringLiteral("Zweites"));
        QCOMPARE(view_->DetailInfoLabel->text().trimmed(), QString());
        QCOMPARE(view_->TypeLabel->text(), QString());
        QVERIFY(view_->WatchPushButton->isHidden());
    }

    // A long text wraps inside the label and scrolls vertically only;
    // clearing scrolls back to the top.
    void longTextScrolls() {
        // The scroll range exists only once the window has been laid out, so the view is given a
        // size and shown first.
        view_->resize(1914, 602);
        view_->show();
        // Each of the 400 blanks is replaced by ten characters, which makes 4000 in all, far more
        // than the low text area can show at once.
        view_->SetDetailText(
            QString(400, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("Wort wort ")));
        QScrollBar *bar = view_->scrollArea->verticalScrollBar();
        // The layout follows in the event loop, so the range is polled for rather than read
        // straight after setting the text.
        QTRY_VERIFY(bar->maximum() > 0);
        QVERIFY(view_->scrollArea->height() <= 160);
        // Scrolled to the very end first; otherwise the bar would be at 0 anyway and the check
        // after ClearInfo would prove nothing.
        bar->setValue(bar->maximum());
        view_->ClearInfo();
        QCOMPARE(bar->value(), 0);
    }

private:
    std::unique_ptr<ChannelDetailedInfoView> view_;
};

// The application has to exist before any widget, and the test clock is in place before the player
// and the guide start. As locals they are destroyed in reverse order, so the test object goes
// first and the application last.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    tavello::os::ScopedTestClock clock;
    PlayerFixture player;
    player.Init();
    StartGuide();
    ChannelDetailedInfoViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "channel_detailed_info_view_test.moc"
