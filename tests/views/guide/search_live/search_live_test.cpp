// The programme search page with the real receiver, started as the program
// starts it, against the virtual stick playing the demo band: after the
// scan the test plays a service of every multiplex and PLP until the guide
// database holds each service's week, then types into the page and clicks
// as a user does. The results are checked against the programmes the demo
// band broadcasts; a 5 ms timer on the GUI thread shows that it keeps
// running during each search. Screenshots go to the folder in
// TAVELLO_SEARCH_SHOTS when it is set.
#include "live_band_guide.h"
#include "live_view_band.h"

#include "demo_guide_week.h"

#include "guide/search_view.h"
#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_logo_icon_list_item.h"

#include "si/epg_time.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

Q_DECLARE_METATYPE(dvb_service_t *)
Q_DECLARE_METATYPE(pChannelsItem)

namespace {

using namespace tavello::test;
namespace demomux = tavello::demomux;

constexpr int kWaitMs = 120000;

// A programme tile as "channel|title|HH:MM - HH:MM".
using Tiles = std::set<QString>;

QString TileOf(const std::string &channel, const std::string &title, const QString &start,
               const QString &end) {
    return QString::fromStdString(channel) + QLatin1Char('|') + QString::fromStdString(title) +
           QLatin1Char('|') + start + QStringLiteral(" - ") + end;
}

// The tiles of the demo week's programmes that pass the filter, one per
// service and start and end clock time.
template <typename Filter> Tiles Broadcast(int64_t bandUtc, Filter filter) {
    Tiles tiles;
    for (const DemoGuideService &demo : DemoGuideServices(bandUtc)) {
        for (const demomux::Programme &programme : demo.programmes) {
            const QString start = ClockOf(GuideStartOf(programme, bandUtc));
            const QString end = ClockOf(GuideEndOf(programme, bandUtc));
            if (filter(programme, start, end)) {
                tiles.insert(TileOf(demo.service->name, programme.title, start, end));
            }
        }
    }
    return tiles;
}

Tiles Shown(SearchView &view) {
    Tiles tiles;
    SearchIconList *list = view.TvShowlistWidget;
    for (int i = 0; i < list->count(); ++i) {
        auto *tile = qobject_cast<TvGuideIconListItem *>(list->RowWidget(i));
        auto *logo = tile->findChild<QLabel *>(QStringLiteral("LogoLabel"));
        tiles.insert(logo->text() + QLatin1Char('|') + tile->ChanelNameLabel->GetText() +
                     QLatin1Char('|') + tile->TimeLabel->text());
    }
    return tiles;
}

QStringList Channels(SearchView &view) {
    QStringList names;
    SearchLogoIconList *list = view.channellistWidget;
    for (int i = 0; i < list->count(); ++i) {
        names << qobject_cast<TvGuideLogoIconListItem *>(list->RowWidget(i))->LogoLabel->text();
    }
    return names;
}

// The channels of the tiles, in the order of their names.
QStringList ChannelsOf(const Tiles &tiles) {
    std::set<QString> channels;
    for (const QString &tile : tiles) {
        channels.insert(tile.section(QLatin1Char('|'), 0, 0));
    }
    return QStringList(channels.begin(), channels.end());
}

QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

QString Listed(const Tiles &tiles) {
    return QStringList(tiles.begin(), tiles.end()).join(QStringLiteral("; "));
}

void ClickRow(QListWidget *list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

} // namespace

class SearchLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LiveBandGuide> m_band;
    std::unique_ptr<SearchView> m_view;

    // Types the text and starts the search by the button or by Return; the
    // GUI thread's 5 ms heartbeat must tick while the worker searches, and
    // the busy animation must move on once the GUI thread has handled its
    // timers well after the animation's next frame was due. (The search's
    // own length says nothing when the machine is busy: the GUI thread may
    // not get a turn in it, and then no timer of its fires.)
    void Search(const QString &text, bool byReturn = false) {
        SearchView &view = *m_view;
        view.SearchlineEdit->clear();
        QTest::keyClicks(view.SearchlineEdit, text);
        QElapsedTimer took;
        int beats = 0;
        // The GUI thread's last beat while the search still ran.
        qint64 lastBeat = -1;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        connect(&heartbeat, &QTimer::timeout, [&] {
            ++beats;
            if (view.SearchState() == SearchView::kSearchingState) {
                lastBeat = took.elapsed();
            }
        });
        heartbeat.start(5);
        took.start();
        if (byReturn) {
            QTest::keyClick(view.SearchlineEdit, Qt::Key_Return);
        } else {
            QTest::mouseClick(view.SearchBt, Qt::LeftButton);
        }
        const qint64 started = took.elapsed();
        QCOMPARE(view.SearchState(), int(SearchView::kSearchingState));
        QMovie *busy = view.SearchingLable->movie();
        QVERIFY(busy != nullptr);
        const int firstFrame = busy->currentFrameNumber();
        const int frameDelay = std::max(busy->nextFrameDelay(), 10);
        bool advanced = false;
        const QMetaObject::Connection frames = connect(busy, &QMovie::frameChanged, [&](int frame) {
            advanced = advanced || frame != firstFrame;
        });
        const bool ended = QTest::qWaitFor(
            [&] { return view.SearchState() != SearchView::kSearchingState; }, kWaitMs);
        disconnect(frames);
        QVERIFY(ended);
        const qint64 searched = took.elapsed();
        QVERIFY2(searched < 20 || beats > 0, qPrintable(QString::number(searched)));
        // Twice the frame's delay leaves the animation's coarse timer its
        // slack.
        if (lastBeat > started + 2 * frameDelay) {
            QVERIFY2(advanced, qPrintable(QStringLiteral("%1 ms searched, the GUI thread's last "
                                                         "beat at %2 ms, frame delay %3 ms")
                                              .arg(searched)
                                              .arg(lastBeat)
                                              .arg(frameDelay)));
        }
    }

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        qRegisterMetaType<dvb_service_t *>("dvb_service_t*");
        qRegisterMetaType<pChannelsItem>("pChannelsItem");
        std::string error;
        m_band = std::make_unique<LiveBandGuide>();
        QVERIFY2(m_band->StartOnViewBand(&error), error.c_str());
        m_view = std::make_unique<SearchView>();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // "expedition": the channel whose programmes it names, and a tile per
    // daily slot of "Expedition Alpen" (the genre "foreign
    // countries/expeditions" adds those of the travel programme). Clicks
    // name Zwei HD and the programme.
    void expedition() {
        Search(QStringLiteral("expedition"));
        QCOMPARE(Channels(*m_view), QStringList{QStringLiteral("Tavello Zwei HD")});
        const Tiles expected = Broadcast(m_band->BandUtc(), [](const demomux::Programme &programme,
                                                               const QString &, const QString &) {
            return programme.title == "Expedition Alpen";
        });
        QCOMPARE(expected.size(), size_t{8});
        Tiles shown = Shown(*m_view);
        Tiles alps;
        for (const QString &tile : shown) {
            if (tile.contains(QStringLiteral("|Expedition Alpen|"))) {
                alps.insert(tile);
            } else {
                QVERIFY2(tile.startsWith(QStringLiteral("Tavello Zwei HD|Unterwegs in Norwegen|")),
                         qPrintable(tile));
            }
        }
        QVERIFY2(alps == expected, qPrintable(Listed(alps) + " against " + Listed(expected)));
        LiveShot(*m_view, "TAVELLO_SEARCH_SHOTS", QStringLiteral("results-expedition"));

        const ServiceKey zwei = DemoServiceKey("Tavello Zwei HD");
        QSignalSpy channel(m_view.get(), &SearchView::ChannelsListItemClickedSig);
        ClickRow(m_view->channellistWidget, 0);
        QCOMPARE(channel.size(), 1);
        QCOMPARE(quint16(channel[0][0].value<short>()), quint16(zwei.m_dwNetId));
        QCOMPARE(quint16(channel[0][1].value<short>()), quint16(zwei.m_dwTsId));
        QCOMPARE(quint16(channel[0][2].value<short>()), quint16(zwei.m_dwServiceId));

        QSignalSpy programme(m_view.get(), &SearchView::TvShowsItemClickedSig);
        SearchIconList *list = m_view->TvShowlistWidget;
        int row = 0;
        for (; row < list->count(); ++row) {
            auto *tile = qobject_cast<TvGuideIconListItem *>(list->RowWidget(row));
            if (tile->ChanelNameLabel->GetText() == QStringLiteral("Expedition Alpen")) {
                break;
            }
        }
        QVERIFY(row < list->count());
        const QString time =
            qobject_cast<TvGuideIconListItem *>(list->RowWidget(row))->TimeLabel->text();
        ClickRow(list, row);
        QCOMPARE(programme.size(), 1);
        const auto *service = programme[0][0].value<dvb_service_t *>();
        const auto *record = programme[0][1].value<pChannelsItem>();
        QCOMPARE(service->m_stService.m_dwNetId, zwei.m_dwNetId);
        QCOMPARE(service->m_stService.m_dwTsId, zwei.m_dwTsId);
        QCOMPARE(service->m_stService.m_dwServiceId, zwei.m_dwServiceId);
        QCOMPARE(QByteArray(record->eventName), QByteArray("Expedition Alpen"));
        QCOMPARE(QString::fromLatin1(record->startTimeChr) + QStringLiteral(" - ") +
                     QString::fromLatin1(record->endTimeChr),
                 time);
        QCOMPARE(ClockOf(record->startTime), QString::fromLatin1(record->startTimeChr));
        QCOMPARE(ClockOf(record->endTime), QString::fromLatin1(record->endTimeChr));
    }

    // "1:45", by Return: exactly the programmes that start or end at 01:45,
    // and their channels.
    void clockTime() {
        Search(QStringLiteral("1:45"), true);
        const Tiles expected =
            Broadcast(m_band->BandUtc(),
                      [](const demomux::Programme &, const QString &start, const QString &end) {
                          return start == QStringLiteral("01:45") || end == QStringLiteral("01:45");
                      });
        QVERIFY(!expected.empty());
        const Tiles shown = Shown(*m_view);
        QVERIFY2(shown == expected, qPrintable(Listed(shown) + " against " + Listed(expected)));
        QCOMPARE(Sorted(Channels(*m_view)), ChannelsOf(expected));
    }

    // "rock'n": the channel, found through the bound query as typed.
    void apostrophe() {
        Search(QStringLiteral("rock'n"));
        QCOMPARE(Channels(*m_view), QStringList{QStringLiteral("Rock'n'Roll HD")});
        QCOMPARE(m_view->TvShowlistWidget->count(), 0);
        LiveShot(*m_view, "TAVELLO_SEARCH_SHOTS", QStringLiteral("channel-only"));
    }

    // "news": the news programmes (genre "news/current affairs") of every
    // service that broadcasts them, and those services.
    void news() {
        Search(QStringLiteral("news"));
        const Tiles expected = Broadcast(
            m_band->BandUtc(), [](const demomux::Programme &programme, const QString &,
                                  const QString &) { return (programme.genre & 0xF0) == 0x20; });
        QVERIFY(!expected.empty());
        const Tiles shown = Shown(*m_view);
        QVERIFY2(shown == expected, qPrintable(Listed(shown) + " against " + Listed(expected)));
        QCOMPARE(Sorted(Channels(*m_view)), ChannelsOf(expected));
        LiveShot(*m_view, "TAVELLO_SEARCH_SHOTS", QStringLiteral("results-news"));
    }

    void cleanupTestCase() {
        m_view.reset();
        m_band.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(SearchLiveTest)

#include "search_live_test.moc"
