// What the media information panel was last filled from: any difference in
// the service's ids, the header's texts, the present event or the genre
// language makes the window fill it again; the frequency and the tuner
// type, which no lookup reads, do not.
#include "shown_event_details.h"

#include <QTest>

#include <cstring>
#include <functional>

namespace {

// An entry on the stack: a service record and a display record with texts
// of its own.
struct Entry {
    dvb_service_t service{};
    ChannelsItem item{};
    char logo[16] = "logo.png";
    char name[16] = "Tavello Eins";
    char event[16] = "News";
    char start[8] = "20:00";
    char end[8] = "20:15";
    PlaylistItemInfo info{&service, &item};

    Entry() {
        service.m_stService = ServiceKey{0x2114, 0x0401, 0x0101, 3, 0, 490000};
        item.logPicData = logo;
        item.channelsName = name;
        item.eventName = event;
        item.startTimeChr = start;
        item.endTimeChr = end;
        item.startTime = 1700000000;
        item.endTime = item.startTime + 900;
        item.duration = 900;
        item.progress = 10;
    }
};

constexpr int kEnglish = 1;

// Makes the next entry differ from the one shown.
using Change = std::function<void(Entry &)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class ShownEventDetailsTest : public QObject {
    Q_OBJECT

private slots:
    void matchesOnlyWhatWasShown_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << Change([](Entry &) {}) << kEnglish << true;
        QTest::newRow("other frequency and tuner type") << Change([](Entry &e) {
            e.service.m_stService.m_dwFrqn = 594000;
            e.service.m_stService.m_bTunerType = 0;
        }) << kEnglish << true;
        QTest::newRow("progress and end time") << Change([](Entry &e) {
            e.item.progress = 60;
            e.item.endTime += 60;
        }) << kEnglish << true;
        QTest::newRow("genre language") << Change([](Entry &) {}) << 0 << false;
        QTest::newRow("network id")
            << Change([](Entry &e) { e.service.m_stService.m_dwNetId = 1; }) << kEnglish << false;
        QTest::newRow("transport stream id")
            << Change([](Entry &e) { e.service.m_stService.m_dwTsId = 2; }) << kEnglish << false;
        QTest::newRow("service id")
            << Change([](Entry &e) { e.service.m_stService.m_dwServiceId = 3; }) << kEnglish
            << false;
        QTest::newRow("logo") << Change([](Entry &e) { std::strcpy(e.logo, "other.png"); })
                              << kEnglish << false;
        QTest::newRow("name") << Change([](Entry &e) { std::strcpy(e.name, "Tavello Zwei"); })
                              << kEnglish << false;
        QTest::newRow("present event")
            << Change([](Entry &e) { std::strcpy(e.event, "Weather"); }) << kEnglish << false;
        QTest::newRow("start text")
            << Change([](Entry &e) { std::strcpy(e.start, "20:01"); }) << kEnglish << false;
        QTest::newRow("end text") << Change([](Entry &e) { std::strcpy(e.end, "20:16"); })
                                  << kEnglish << false;
        QTest::newRow("start time")
            << Change([](Entry &e) { e.item.startTime += 1; }) << kEnglish << false;
        QTest::newRow("event text gone")
            << Change([](Entry &e) { e.item.eventName = nullptr; }) << kEnglish << false;
    }

    void matchesOnlyWhatWasShown() {
        QFETCH(Change, change);
        QFETCH(int, language);
        QFETCH(bool, matches);
        Entry shown;
        ShownEventDetails details;
        details.Remember(shown.info, kEnglish);
        Entry next;
        change(next);
        QCOMPARE(details.Matches(next.info, language), matches);
    }

    // A null text and an empty one show alike.
    void nullTextIsEmpty() {
        Entry shown;
        shown.item.eventName = nullptr;
        ShownEventDetails details;
        details.Remember(shown.info, kEnglish);
        Entry next;
        next.event[0] = '\0';
        QVERIFY(details.Matches(next.info, kEnglish));
    }

    void nothingMatchesAfterForgetOrWithoutRecords() {
        Entry shown;
        ShownEventDetails details;
        QVERIFY(!details.Matches(shown.info, kEnglish));
        details.Remember(shown.info, kEnglish);
        details.Forget();
        QVERIFY(!details.Matches(shown.info, kEnglish));

        // An entry without its display record is not remembered and
        // forgets the one before.
        details.Remember(shown.info, kEnglish);
        PlaylistItemInfo bare{&shown.service, nullptr};
        details.Remember(bare, kEnglish);
        QVERIFY(!details.Matches(shown.info, kEnglish));
        QVERIFY(!details.Matches(bare, kEnglish));
    }
};

QTEST_GUILESS_MAIN(ShownEventDetailsTest)

#include "shown_event_details_test.moc"
