// The search worker on its own thread over the demo band's week: how a text
// is classified, the values it binds, the merge per service, the clock-time
// search and the retry rule.
#include "guide_query_wraps.h"
#include "search_fixture.h"

#include "guide_db_file.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"

#include "si/epg_query_records.h"

#include <QTextCodec>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

using namespace tavello::test;

// Lets a QVariant carry these types, which addColumn and QFETCH need for the data tables below.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::set<std::string>)

namespace {

std::vector<QueryCall> QueryCalls() {
    std::vector<QueryCall> calls;
    for (const RecordedCall &call : GuideQueries().calls()) {
        calls.push_back(ReadQueryCall(call));
    }
    return calls;
}

// The value of the first query of that kind and match mode; "-" when none
// was made.
std::string FirstValue(uint32_t kind, uint32_t matchMode) {
    for (const QueryCall &call : QueryCalls()) {
        // Queries without a condition pair are passed over, as they have no value to give. Of
        // several pairs only the first one's value counts.
        if (call.kind == kind && call.matchMode == matchMode && !call.pairs.empty()) {
            return call.pairs.front().second;
        }
    }
    return "-";
}

// The title of a programme text: what stands before " HH:MM - HH:MM".
std::string TitleOf(const std::string &programme) {
    // Cuts a fixed 14 characters, so both times must be there with five characters each: "Plain
    // 10:00 - 10:30" has 19 and leaves the 5 of "Plain".
    return programme.substr(0, programme.size() - std::string(" 00:00 - 00:00").size());
}

// Drops order and repeats. The merge tests compare its size with the list's to show that no
// programme text comes twice.
std::set<std::string> Texts(const std::vector<std::string> &texts) {
    return {texts.begin(), texts.end()};
}

// The programmes of a demo service whose title or genre is wanted, as a
// result shows them: one per start and end hour and minute.
std::set<std::string> DemoProgrammes(const std::string &service, const std::string &title,
                                     int genre = -1) {
    std::set<std::string> texts;
    for (const tavello::demomux::Programme &programme : DemoService(service).programmes) {
        // Either match is enough: an empty title with a genre selects by genre, a title with the
        // default genre selects by title, and giving both yields the union.
        if (programme.title == title || programme.genre == genre) {
            texts.insert(ProgrammeText(programme));
        }
    }
    return texts;
}

// A title as broadcast in ISO 8859-9: the table byte 0x05, then the text.
std::string TableFive(const QString &text) {
    return "\x05" + QTextCodec::codecForName("ISO8859-9")->fromUnicode(text).toStdString();
}

// A title as broadcast in the default table (no table byte): an umlaut is
// the diaeresis byte 0xC8 before its letter, ß is 0xFB.
std::string DefaultTable(const QString &text) {
    std::string bytes;
    for (const QChar c : text) {
        // Form D splits ö into o and the combining mark U+0308. Unicode puts the mark after the
        // letter and the broadcast table before it, so "Börse" becomes B, 0xC8, o, r, s, e. ß has
        // no such parts and needs its own case.
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        if (c == QChar(0xDF)) {
            bytes += '\xFB';
        } else if (parts.size() == 2 && parts.at(1) == QChar(0x0308)) {
            bytes += '\xC8';
            bytes += parts.at(0).toLatin1();
        } else {
            bytes += c.toLatin1();
        }
    }
    return bytes;
}

} // namespace

// Drives one worker on one thread through all tests. Qt Test runs the slots in the order they are
// declared, with cleanup after each test function and each data row, so the results, the finished
// texts and the recorded queries start empty every time, while the guide and the thread carry over
// from test to test.
class SearchThreadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void classifiesClockTexts_data();
    void classifiesClockTexts();
    void emptyTextOrNoListSearchesNothing();
    void bindsQuotedTextsAsTyped_data();
    void bindsQuotedTextsAsTyped();
    void wildcardCharactersMatchThemselves_data();
    void wildcardCharactersMatchThemselves();
    void matchesDecodedTitlesIgnoringCase_data();
    void matchesDecodedTitlesIgnoringCase();
    void cutsLongValuesOnCharacterBoundaries();
    void mergesGenreFindsPerService();
    void mergesEventNameFindsPerService();
    void findsProgrammesByClockTime();
    // Last: they drop a table of the guide and end the worker's thread.
    void retriesFailedQueriesThreeTimes();
    void stopsRetryingWhenTheThreadIsToEnd();

private:
    // Runs one search on the worker thread and waits for its end.
    std::vector<Found> Search(const QString &text);

    QThread thread_;
    // Has no parent, since an object with a parent can't be moved to another thread. It is deleted
    // through the thread's finished signal.
    SearchThread *worker_ = nullptr;
    // Filled by the worker through a pointer, so a test reads it only after the search has
    // reported its end. The entries belong to this list until cleanup frees them.
    QList<pSearchListItemInfo_t> results_;
    // The texts of the ended searches in order of arrival, changed on the test's thread only.
    QStringList finished_;
};

void SearchThreadTest::initTestCase() {
    worker_ = new SearchThread;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // With this object as context the lambda is queued to the test's thread. Without it, the list
    // would be appended to on the worker's thread.
    connect(worker_, &SearchThread::SearchFinishedSig, this,
            [this](const QString &text) { finished_.append(text); });
    // The thread's event loop exists when it starts; nothing is posted to
    // it before (its wake-up is published through Qt's own atomics, which
    // the ThreadSanitizer build cannot see).
    std::atomic<bool> started{false};
    // The direct connection runs the lambda on the new thread itself, which is why the flag is
    // atomic.
    connect(
        &thread_, &QThread::started, this, [&started] { started = true; }, Qt::DirectConnection);
    thread_.start();
    QTRY_VERIFY(started.load());
    // The lambda refers to a local variable, so the connection must not outlive this function.
    disconnect(&thread_, &QThread::started, this, nullptr);
}

// Some tests also call this between two searches: FirstValue would otherwise still return the
// first search's value, and the old results would stay in the list.
void SearchThreadTest::cleanup() {
    for (const pSearchListItemInfo_t result : results_) {
        SearchThread::FreeResult(result);
    }
    results_.clear();
    finished_.clear();
    GuideQueries().clear();
}

void SearchThreadTest::cleanupTestCase() {
    // Ends the event loop, then waits, because a QThread must not be destroyed while it still
    // runs.
    thread_.quit();
    thread_.wait();
}

std::vector<Found> SearchThreadTest::Search(const QString &text) {
    // Counting from the present size lets a test search more than once without a cleanup in
    // between.
    const int before = finished_.size();
    // The queued call makes the search run on the worker's thread. A direct call would run it on
    // this one.
    QMetaObject::invokeMethod(worker_, "Search", Qt::QueuedConnection, Q_ARG(QString, text),
                              Q_ARG(QList<pSearchListItemInfo_t> *, &results_));
    // On failure the macro leaves its function with a plain return, which a function with a result
    // doesn't allow. The lambda gives it a void function to leave.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(finished_.size(), before + 1, 60000); }();
    // The summary copies all texts, so it stays valid after cleanup has freed the results.
    const std::vector<Found> found = Summarise(results_);
    // Setting SEARCH_DEBUG to any value, even an empty one, prints each search's results.
    if (qEnvironmentVariableIsSet("SEARCH_DEBUG")) {
        for (const Found &one : found) {
            qInfo() << one.channel.c_str() << one.serviceId;
            for (const std::string &p : one.programmes) {
                qInfo() << "   " << p.c_str();
            }
        }
    }
    return found;
}

void SearchThreadTest::classifiesClockTexts_data() {
    QTest::addColumn<QString>("text");
    // What the first query asks: "all services" for a clock time, a
    // service name for words, nothing for a clock time out of range.
    QTest::addColumn<QString>("first");
    QTest::newRow("20:15") << "20:15"
                           << "all services";
    QTest::newRow("8:5") << "8:5"
                         << "all services";
    QTest::newRow("0:30") << "0:30"
                          << "all services";
    // The minutes may be left out after the colon.
    QTest::newRow("12:") << "12:"
                         << "all services";
    // Digits without a colon are not looked up as a name either: they end the search without a
    // query.
    QTest::newRow("2015") << "2015"
                          << "nothing";
    QTest::newRow("123") << "123"
                         << "nothing";
    QTest::newRow("99:99") << "99:99"
                           << "nothing";
    // Three digits after the colon, or a second colon as in "1:2:" below, make the text a word
    // again.
    QTest::newRow("20:155") << "20:155"
                            << "service name";
    QTest::newRow("ab") << "ab"
                        << "service name";
    QTest::newRow("1:2:") << "1:2:"
                          << "service name";
}

void SearchThreadTest::classifiesClockTexts() {
    QFETCH(QString, text);
    QFETCH(QString, first);
    const std::vector<Found> found = Search(text);
    const std::vector<QueryCall> calls = QueryCalls();
    QString made = QStringLiteral("nothing");
    // Only the first query decides. A first query that is not for services also leaves "nothing"
    // here, so the text would then fail the rows that expect a service query.
    if (!calls.empty() && calls.front().kind == kServiceQuery) {
        made = calls.front().matchMode == EPG_MATCH_LIKE ? QStringLiteral("service name")
                                                         : QStringLiteral("all services");
        if (made == QLatin1String("all services")) {
            QCOMPARE(calls.front().pairs,
                     (std::vector<std::pair<std::string, std::string>>{{"*", "*"}}));
        }
    }
    QCOMPARE(made, first);
    if (first == QLatin1String("nothing")) {
        QVERIFY(found.empty());
    }
    // A search that asks nothing still reports its end, once and with the text as given.
    QCOMPARE(finished_, QStringList{text});
}

void SearchThreadTest::emptyTextOrNoListSearchesNothing() {
    // A marker entry: it shows that a search with nothing to do neither empties the list nor adds
    // to it. Cleanup frees it like any result.
    auto *kept = new SearchListItemInfo_t{};
    results_.append(kept);
    Search(QString());
    // Posted by hand, since Search always passes a list.
    QMetaObject::invokeMethod(worker_, "Search", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("news")),
                              Q_ARG(QList<pSearchListItemInfo_t> *, nullptr));
    QTRY_COMPARE(finished_, (QStringList{QString(), QStringLiteral("news")}));
    QCOMPARE(results_, QList<pSearchListItemInfo_t>{kept});
    QCOMPARE(GuideQueries().calls().size(), size_t{0});
}

void SearchThreadTest::bindsQuotedTextsAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<std::string>>("channels");
    QTest::addColumn<std::vector<std::string>>("programmes");
    QTest::newRow("rock'n") << "rock'n" << std::vector<std::string>{"Rock'n'Roll HD"}
                            << std::vector<std::string>{};
    // Matching ignores case, yet the bound value must keep the capitals as typed.
    QTest::newRow("ROCK'N") << "ROCK'N" << std::vector<std::string>{"Rock'n'Roll HD"}
                            << std::vector<std::string>{};
    // Found through a title alone: the channel's name doesn't hold the text, but the channel is
    // listed with the programme.
    QTest::newRow("tom's") << "tom's" << std::vector<std::string>{"ZDF HD"}
                           << std::vector<std::string>{"Tom's Diner"};
    // A doubled quote is two characters to look for, not an escaped single one, so it finds
    // nothing.
    QTest::newRow("tom''s") << "tom''s" << std::vector<std::string>{} << std::vector<std::string>{};
}

void SearchThreadTest::bindsQuotedTextsAsTyped() {
    QFETCH(QString, text);
    QFETCH(std::vector<std::string>, channels);
    QFETCH(std::vector<std::string>, programmes);
    const std::vector<Found> found = Search(text);
    std::vector<std::string> foundChannels;
    std::vector<std::string> foundTitles;
    for (const Found &one : found) {
        foundChannels.push_back(one.channel);
        for (const std::string &programme : one.programmes) {
            foundTitles.push_back(TitleOf(programme));
        }
    }
    // Lists rather than sets, so a repeated channel or title fails the test too.
    QCOMPARE(foundChannels, channels);
    QCOMPARE(foundTitles, programmes);
    QCOMPARE(FirstValue(kServiceQuery, EPG_MATCH_LIKE), text.toStdString());
}

// %, _ and \ in the typed text are characters like any other: they find
// the channels and titles that hold them, not every one.
void SearchThreadTest::wildcardCharactersMatchThemselves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::set<std::string>>("channels");
    QTest::addColumn<std::set<std::string>>("titles");
    // Neither channel has a percent sign in its name, so both are found through their titles.
    QTest::newRow("%") << "%" << std::set<std::string>{"ZDF HD", "Zeichen_Kanal"}
                       << std::set<std::string>{"100% Musik", "50% Rabatt"};
    // "100 Jahre" on the same channel must stay out. It would match if the sign stood for any
    // text.
    QTest::newRow("100%") << "100%" << std::set<std::string>{"ZDF HD"}
                          << std::set<std::string>{"100% Musik"};
    // This channel matches by name as well, but that alone doesn't bring in its other titles, such
    // as "Plain".
    QTest::newRow("_") << "_" << std::set<std::string>{"Zeichen_Kanal"}
                       << std::set<std::string>{"Snake_Case"};
    QTest::newRow("e_c") << "e_c" << std::set<std::string>{"Zeichen_Kanal"}
                         << std::set<std::string>{"Snake_Case"};
    // As a pattern this would find "Snake_Case", where "ake" is followed by more text.
    QTest::newRow("ake%") << "ake%" << std::set<std::string>{} << std::set<std::string>{};
    QTest::newRow("backslash") << "\\" << std::set<std::string>{"Zeichen_Kanal"}
                               << std::set<std::string>{"C:\\Pfad"};
    // No title holds these two characters in a row. Read as an escaped percent sign, they would
    // find "100% Musik" and "50% Rabatt".
    QTest::newRow("backslash percent")
        << "\\%" << std::set<std::string>{} << std::set<std::string>{};
}

void SearchThreadTest::wildcardCharactersMatchThemselves() {
    QFETCH(QString, text);
    QFETCH(std::set<std::string>, channels);
    QFETCH(std::set<std::string>, titles);
    std::set<std::string> foundChannels;
    std::set<std::string> foundTitles;
    for (const Found &one : Search(text)) {
        foundChannels.insert(one.channel);
        for (const std::string &programme : one.programmes) {
            foundTitles.insert(TitleOf(programme));
        }
    }
    QCOMPARE(foundChannels, channels);
    QCOMPARE(foundTitles, titles);
}

// Titles as broadcast: in ISO 8859-9 (table byte 0x05) and in the default
// table, where an umlaut is a diaeresis byte (0xC8) before its letter and
// 0xFB is ß. The search compares the texts a user reads.
void SearchThreadTest::matchesDecodedTitlesIgnoringCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    // Finds one title from each of the two tables, in order of start time. "Borse" stays out, as o
    // and ö are different letters.
    QTest::newRow("börse") << QStringLiteral("börse")
                           << QStringList{QStringLiteral("Börse vor acht"),
                                          QStringLiteral("Börse am Abend")};
    QTest::newRow("BÖRSE") << QStringLiteral("BÖRSE")
                           << QStringList{QStringLiteral("Börse vor acht"),
                                          QStringLiteral("Börse am Abend")};
    QTest::newRow("ÜBER") << QStringLiteral("ÜBER") << QStringList{QStringLiteral("über Land")};
    QTest::newRow("straße") << QStringLiteral("straße")
                            << QStringList{QStringLiteral("Die Straße")};
    QTest::newRow("capital sharp s")
        << QStringLiteral("STRA\u1E9EE") << QStringList{QStringLiteral("Die Straße")};
    QTest::newRow("fußball") << QStringLiteral("fußball")
                             << QStringList{QStringLiteral("FUßBALL heute")};
    QTest::newRow("ASCII part") << QStringLiteral("rse vor")
                                << QStringList{QStringLiteral("Börse vor acht")};
    // An underscore read as any one character would find "Borse" and both "Börse" titles.
    QTest::newRow("underscore") << QStringLiteral("b_rse") << QStringList{};
}

void SearchThreadTest::matchesDecodedTitlesIgnoringCase() {
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    constexpr uint16_t kTitlesService = 0x2004;
    // One title an hour, from ten hours after the demo week's base time, so the half-hour
    // programmes never overlap.
    const auto at = [](int hour) { return kDemoGuideUtc + 10 * 3600 + hour * 3600; };
    QVERIFY(WriteSchedule(kGuideNetworkId, kGuideTsId, kTitlesService,
                          {{at(0), 1800, TableFive(QStringLiteral("Börse vor acht"))},
                           {at(1), 1800, DefaultTable(QStringLiteral("Börse am Abend"))},
                           {at(2), 1800, TableFive(QStringLiteral("über Land"))},
                           {at(3), 1800, DefaultTable(QStringLiteral("Die Straße"))},
                           {at(4), 1800, TableFive(QStringLiteral("FUßBALL heute"))},
                           {at(5), 1800, "Borse"}}));
    Search(text);
    QStringList found;
    for (const pSearchListItemInfo_t result : results_) {
        // The demo services may hold matching titles of their own, so only the service written
        // above counts.
        if (result->key.m_dwServiceId != kTitlesService || result->programmes == nullptr) {
            continue;
        }
        for (const ChannelsItem *programme : *result->programmes) {
            // Decoded here from the result itself, because Summarise keeps programme titles as
            // undecoded bytes.
            found << DvbStringToQString(programme->eventName);
        }
    }
    QCOMPARE(found, titles);
}

void SearchThreadTest::cutsLongValuesOnCharacterBoundaries() {
    // 300 times ä, two bytes each in UTF-8, so 600 bytes in all and far beyond what a query value
    // takes.
    Search(QString(300, QChar(0xE4)));
    const std::string twoByteA = QString(QChar(0xE4)).toUtf8().toStdString();
    std::string expected;
    // 127 letters make 254 bytes. One more would make 256.
    for (int i = 0; i < 127; ++i) {
        expected += twoByteA;
    }
    QCOMPARE(FirstValue(EventQueryOf(EPG_TABLE_SCHEDULE, EPG_RESULT_GENRE), EPG_MATCH_LIKE),
             expected);
    QCOMPARE(FirstValue(EventQueryOf(EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT), EPG_MATCH_LIKE),
             expected);
    // 30 bytes are 15 whole letters.
    QCOMPARE(FirstValue(kServiceQuery, EPG_MATCH_LIKE), expected.substr(0, 30));

    cleanup();
    // The single-byte "a" shifts the two-byte letters to odd offsets. The 16 characters expected
    // below are 1 + 15 * 2 = 31 bytes, so the service value takes up to 31 bytes, and the 30 above
    // came from not splitting the sixteenth letter.
    const QString mixed = QStringLiteral("a") + QString(40, QChar(0xE9));
    Search(mixed);
    QCOMPARE(FirstValue(kServiceQuery, EPG_MATCH_LIKE), mixed.left(16).toUtf8().toStdString());
}

void SearchThreadTest::mergesGenreFindsPerService() {
    const std::vector<Found> found = Search(QStringLiteral("news"));
    std::set<std::string> channels;
    for (const Found &one : found) {
        // The insert fails for a channel seen before, so each service must come as one result
        // however many of its programmes match.
        QVERIFY2(channels.insert(one.channel).second, one.channel.c_str());
        QCOMPARE(one.programmes.size(), Texts(one.programmes).size());
        // The empty title leaves the choice to the genre 0x21.
        QCOMPARE(Texts(one.programmes), DemoProgrammes(one.channel, "", 0x21));
    }
    QCOMPARE(channels, (std::set<std::string>{"Tavello Eins HD", "Tavello Zwei HD",
                                              "Tavello Drei HD", "Radio Tavello"}));
}

void SearchThreadTest::mergesEventNameFindsPerService() {
    const std::vector<Found> found = Search(QStringLiteral("Nachrichten"));
    std::set<std::string> channels;
    for (const Found &one : found) {
        QVERIFY2(channels.insert(one.channel).second, one.channel.c_str());
        QCOMPARE(one.programmes.size(), Texts(one.programmes).size());
        QCOMPARE(Texts(one.programmes), DemoProgrammes(one.channel, "Nachrichten"));
    }
    QCOMPARE(channels, (std::set<std::string>{"Tavello Eins HD", "Tavello Zwei HD",
                                              "Tavello Drei HD", "Radio Tavello"}));

    // The genre "foreign countries/expeditions" (0x94) comes first, then
    // the title.
    cleanup();
    const std::vector<Found> expedition = Search(QStringLiteral("expedition"));
    // The genre and the title both match on this service, and the two finds must end up in one
    // result.
    QCOMPARE(expedition.size(), size_t{1});
    QCOMPARE(expedition[0].channel, std::string("Tavello Zwei HD"));
    // The front comes from the genre search and the back from the title search, so this pins the
    // order in which finds are appended.
    QCOMPARE(TitleOf(expedition[0].programmes.front()), std::string("Unterwegs in Norwegen"));
    QCOMPARE(TitleOf(expedition[0].programmes.back()), std::string("Expedition Alpen"));
    QCOMPARE(Texts(expedition[0].programmes),
             DemoProgrammes("Tavello Zwei HD", "Expedition Alpen", 0x94));
}

void SearchThreadTest::findsProgrammesByClockTime() {
    const std::vector<Found> found = Search(QStringLiteral("1:45"));
    QCOMPARE(found.size(), size_t{1});
    QCOMPARE(found[0].channel, std::string("Tavello Zwei HD"));
    // The time matches at both ends: the first programme ends at 01:45 and the second starts then.
    QCOMPARE(found[0].programmes,
             (std::vector<std::string>{"Technik erklaert 01:00 - 01:45",
                                       "Unterwegs in Norwegen 01:45 - 02:45"}));
}

void SearchThreadTest::retriesFailedQueriesThreeTimes() {
    // Called straight from this thread, which works because the worker is idle between searches.
    // Without a delay the repeated attempts cost no waiting time.
    worker_->SetRetryDelay(0);
    {
        // The inner block destroys the file object before the search begins. The table stays
        // dropped for the next test, which relies on its queries failing.
        GuideDbFile file;
        QCOMPARE(file.exec("DROP TABLE eit_Schedule_short_event_table;"), 0);
    }
    const std::vector<Found> found = Search(QStringLiteral("1:45"));
    QVERIFY(found.empty());
    QCOMPARE(finished_.size(), 1);
    // Keyed by the condition pairs, which differ from service to service, so the attempts are
    // counted per service. Failed queries count as well, because a call is recorded before the
    // real query runs.
    std::map<std::vector<std::pair<std::string, std::string>>, int> attempts;
    for (const QueryCall &call : QueryCalls()) {
        if (call.kind == EventQueryOf(EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT)) {
            ++attempts[call.pairs];
        }
    }
    // The demo band's services and the tests' five.
    QCOMPARE(attempts.size(), size_t{11});
    for (const auto &service : attempts) {
        // Three attempts in all, the first one included.
        QCOMPARE(service.second, 3);
    }
}

// The page's destructor asks the thread to end: the worker leaves the retry
// wait, makes no further query and still reports the end.
void SearchThreadTest::stopsRetryingWhenTheThreadIsToEnd() {
    // The test before set the delay to 0. The default brings back a wait between attempts that the
    // interruption can fall into.
    worker_->SetRetryDelay(SearchThread::kDefaultRetryDelayMs);
    const uint32_t schedule = EventQueryOf(EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT);
    // Posted directly, since Search would block until the end and leave no moment to interrupt.
    QMetaObject::invokeMethod(worker_, "Search", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("1:45")),
                              Q_ARG(QList<pSearchListItemInfo_t> *, &results_));
    // The first schedule query fails on the dropped table, so once it is recorded the worker is in
    // that query or in the wait after it.
    QVERIFY(GuideQueries().waitFor(schedule, 1, std::chrono::seconds(30)));
    // Only sets a flag that the worker has to check. The event loop goes on, so the finished
    // signal still arrives, and cleanupTestCase ends the thread.
    thread_.requestInterruption();
    QTRY_COMPARE_WITH_TIMEOUT(finished_.size(), 1, 30000);
    // Still one: neither a second attempt nor a query for the next service was made.
    QCOMPARE(GuideQueries().count(schedule), size_t{1});
    QVERIFY(results_.isEmpty());
}

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    // Built before the test object, so the guide is filled before the worker's first search and
    // outlives the test.
    SearchTestProcess process;
    SearchThreadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_thread_test.moc"
