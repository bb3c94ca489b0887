// Scenario sorting_details_live: the channel sorting page with the real
// receiver, started as the program starts it, against the virtual stick
// playing the demo band. The test stands in for the main window: after the
// scan it fills the play-list stores from the receiver's service list as
// the list rebuild does (the custom list active) and edits the custom list
// by real drags; then it opens the event details page on the guide that
// the receiver stored from the band's EIT.
#include "live_band_guide.h"
#include "live_view_receiver.h"

#include "data_folder.h"
#include "pointer_script.h"

#include "demo_guide_week.h"
#include "guide_db_file.h"

#include "scan/channel_detailed_info_view.h"
#include "scan/channel_sorting_view.h"

#include "epg_programs_list_data_base.h"
#include "kv_player_manager.h"
#include "live_view_band.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "player_fixture.h"

#include "si/channel_list.h"
#include "si/epg_time.h"
#include "si/search.h"

#include <QDate>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

using namespace tavello::test;
namespace demomux = tavello::demomux;

constexpr int kWaitMs = 120000;

QByteArray NamesOf(PlayListDataBase *store) {
    PlayListLock lock;
    QByteArray names;
    for (int i = 0; i < store->GetCount(); ++i) {
        names += QByteArray(store->GetItemInfo(i)->pChannelsItem->channelsName) + ';';
    }
    return names;
}

QByteArray RowNames(const QListWidget &list) {
    QByteArray names;
    for (int i = 0; i < list.count(); ++i) {
        names += list.item(i)->text().section(QStringLiteral("   "), -1).toUtf8() + ';';
    }
    return names;
}

bool SameEntries(PlayListDataBase *a, PlayListDataBase *b) {
    PlayListLock lock;
    if (a->GetCount() != b->GetCount()) {
        return false;
    }
    for (int i = 0; i < a->GetCount(); ++i) {
        if (a->GetItemInfo(i) != b->GetItemInfo(i)) {
            return false;
        }
    }
    return true;
}

int RowOfName(const QListWidget &list, const QString &name) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text().endsWith(QStringLiteral("   ") + name)) {
            return i;
        }
    }
    return -1;
}

QPoint RowPoint(const QListWidget &list, int row) {
    return list.viewport()->mapTo(list.window(), list.visualItemRect(list.item(row)).center());
}

QPoint BelowRows(const QListWidget &list) {
    if (list.count() == 0) {
        return list.viewport()->mapTo(list.window(), QPoint(list.viewport()->width() / 2, 10));
    }
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    return list.viewport()->mapTo(list.window(),
                                  QPoint(last.center().x(), last.bottom() + last.height()));
}

bool DragRow(QListWidget &list, int row, const QPoint &to) {
    PointerScript script(list.window()->windowHandle());
    const QPoint from = RowPoint(list, row);
    script.Press(from).MoveTo(from + QPoint(40, 0), 4).MoveTo(to, 10).Release(to);
    script.Play();
    return QTest::qWaitFor([&script] { return script.Finished(); }, 20000);
}

// The service's programme of the band that starts at the guide time.
std::optional<demomux::Programme> ProgrammeAt(int64_t bandUtc, const std::string &service,
                                              int64_t start) {
    for (const DemoGuideService &demo : DemoGuideServices(bandUtc)) {
        for (const demomux::Programme &programme : demo.programmes) {
            if (demo.service->name == service && GuideStartOf(programme, bandUtc) == start) {
                return programme;
            }
        }
    }
    return std::nullopt;
}

// Title, "HH:MM - HH:MM", extended text and the English name of the
// genre's first nibble from the receiver's genre rows.
QStringList DetailsOf(int64_t bandUtc, const demomux::Programme &programme) {
    GuideDbFile file;
    const std::vector<GuideDbFile::Row> genre =
        file.rows("select content_nibble_description from content_nibble_table where "
                  "content_nibble_level_1 = '" +
                  std::to_string(programme.genre >> 4) +
                  "' and content_nibble_level_2 = '0' and ISO_639_language_code = 'eng'");
    return {QString::fromStdString(programme.title),
            ClockOf(GuideStartOf(programme, bandUtc)) + QStringLiteral(" - ") +
                ClockOf(GuideEndOf(programme, bandUtc)),
            QString::fromStdString(programme.details),
            genre.size() == 1 ? QString::fromStdString(genre[0].at(0).value_or("")) : QString()};
}

QStringList DetailsOf(const ChannelDetailedInfoView &page) {
    return {page.NameLabel->text(), page.TimeLabel->text(), page.DetailInfoLabel->text(),
            page.TypeLabel->text()};
}

} // namespace

class SortingDetailsLiveTest : public QObject {
    Q_OBJECT

private:
    LiveViewReceiver m_live;
    std::unique_ptr<PlayerFixture> m_player;
    ChannelSortingView *m_page = nullptr;

    // The current, custom and deleted lists and the custom rows agree.
    void CheckCustom(const QByteArray &names) {
        QCOMPARE(RowNames(*m_page->CustomListWidget), names);
        QCOMPARE(NamesOf(GetCustomPlayListDataBase()), names);
        QVERIFY(SameEntries(GetCurrentPlayListDataBase(), GetCustomPlayListDataBase()));
    }

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        // The player's folders first: the receiver's data folder, which
        // holds the guide database, stays the test's own.
        m_player = std::make_unique<PlayerFixture>();
        m_player->Init()->SetOsdLanguage(KvPlayerManager::kEnglish);
        // The band's tables are made for the moment it was made: the
        // receiver's time starts there.
        std::string error;
        QVERIFY2(m_live.Start(&error, DemoBandMadeUtc(LiveViewBand::Instance().folder)),
                 error.c_str());
        CreatePlayListDataBases();
        QVERIFY(m_live->PlugAndWaitForStick());
    }

    // The scan, then the stores filled from the receiver's list with the
    // custom list active (empty so far), and the original rows.
    void scanFillsTheOriginalList() {
        QVERIFY(m_live->ScanWholeBand(kWaitMs));
        const std::string folder = DataFilePath("ChannelList/Wohnzimmer/");
        std::filesystem::create_directories(folder);
        KvPlayerManager::GetInstance()->SetCurrentChannelList(QString::fromStdString(folder));
        {
            PlayListLock lock;
            const uint16_t count = CHANNEL_GetServiceCount(SER_LIST_ORIGINAL);
            QList<PlaylistItemInfo *> scanned;
            for (uint16_t index = 0; index < count; ++index) {
                dvb_service_t service{};
                QCOMPARE(CHANNEL_GetNextServiceInfoFromList(&service, index), 0);
                scanned.append(PlayListEntryOf(service));
            }
            std::stable_sort(scanned.begin(), scanned.end(),
                             [](PlaylistItemInfo *a, PlaylistItemInfo *b) {
                                 return a->pChannelsItem->lcnData < b->pChannelsItem->lcnData;
                             });
            GetOriginalPlayListDataBase()->AddNodes(scanned);
            m_page = new ChannelSortingView;
            m_page->ReloadOriginalList();
            m_page->ReloadCustomList();
        }
        QStringList rows;
        for (int i = 0; i < m_page->OriginalListWidget->count(); ++i) {
            rows << m_page->OriginalListWidget->item(i)->text();
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("0001   Tavello Eins HD"),
                                    QStringLiteral("0002   Tavello Zwei HD"),
                                    QStringLiteral("0003   Tavello Drei HD"),
                                    QStringLiteral("0004   Rock'n'Roll HD"),
                                    QStringLiteral("0005   Tavello Klassik"),
                                    QStringLiteral("0006   Radio Tavello")}));
        m_page->setFixedSize(1300, 729);
        m_page->move(0, 0);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

    // Real drags: two added, Zwei added, one moved, Zwei dragged out; the
    // custom list saved and loaded again keeps the order.
    void dragsEditTheCustomList() {
        QVERIFY(m_page != nullptr);
        OriginalChannelList &original = *m_page->OriginalListWidget;
        CustomChannelList &custom = *m_page->CustomListWidget;
        original.clearSelection();
        original.item(RowOfName(original, QStringLiteral("Tavello Klassik")))->setSelected(true);
        original.item(RowOfName(original, QStringLiteral("Rock'n'Roll HD")))->setSelected(true);
        QVERIFY(DragRow(original, RowOfName(original, QStringLiteral("Tavello Klassik")),
                        BelowRows(custom)));
        QTRY_COMPARE(RowNames(custom), QByteArray("Rock'n'Roll HD;Tavello Klassik;"));
        CheckCustom("Rock'n'Roll HD;Tavello Klassik;");

        original.clearSelection();
        const int zwei = RowOfName(original, QStringLiteral("Tavello Zwei HD"));
        original.item(zwei)->setSelected(true);
        QVERIFY(DragRow(original, zwei, RowPoint(custom, 1)));
        QTRY_COMPARE(custom.count(), 3);
        CheckCustom("Rock'n'Roll HD;Tavello Zwei HD;Tavello Klassik;");

        custom.clearSelection();
        custom.item(2)->setSelected(true);
        QVERIFY(DragRow(custom, 2, RowPoint(custom, 0)));
        QTRY_COMPARE(RowNames(custom),
                     QByteArray("Tavello Klassik;Rock'n'Roll HD;Tavello Zwei HD;"));
        CheckCustom("Tavello Klassik;Rock'n'Roll HD;Tavello Zwei HD;");

        custom.clearSelection();
        custom.item(2)->setSelected(true);
        QVERIFY(DragRow(custom, 2, RowPoint(original, 0)));
        QTRY_COMPARE(custom.count(), 2);
        CheckCustom("Tavello Klassik;Rock'n'Roll HD;");
        QCOMPARE(NamesOf(GetDeletedPlayListDataBase()), QByteArray("Tavello Zwei HD;"));

        {
            PlayListLock lock;
            KvPlayerManager::GetInstance()->SaveCustomPlayList();
            PlayListDataBase loaded;
            // Load into the store as the program does at start: emptied
            // first, then filled from the files.
            GetCurrentPlayListDataBase()->ClearNode();
            PlayListDataBase *store = GetCustomPlayListDataBase();
            for (int i = store->GetCount() - 1; i >= 0; --i) {
                store->DeleteNodeAndContent(i);
            }
            KvPlayerManager::GetInstance()->LoadCustomPlayList();
            for (int i = 0; i < store->GetCount(); ++i) {
                GetCurrentPlayListDataBase()->AddNode(store->GetItemInfo(i));
            }
        }
        QCOMPARE(NamesOf(GetCustomPlayListDataBase()),
                 QByteArray("Tavello Klassik;Rock'n'Roll HD;"));
        m_page->ReloadCustomList();
        CheckCustom("Tavello Klassik;Rock'n'Roll HD;");
    }

    // The original list active (the list rebuild) and Eins HD playing
    // until the receiver stored its PLP's week from the band's EIT, then
    // the guide refresh thread's pass: the NOW tile's details are those of
    // the programme running at the receiver's time, WATCH shown; a
    // programme of tomorrow from the guide shows its own, WATCH hidden.
    void detailsOfTheBandsGuide() {
        const std::string eins = "Tavello Eins HD";
        const int64_t bandUtc = DemoBandMadeUtc(LiveViewBand::Instance().folder);
        PlaylistItemInfo *entry = nullptr;
        {
            PlayListLock lock;
            PlayListDataBase *original = GetOriginalPlayListDataBase();
            GetCurrentPlayListDataBase()->ClearNode();
            for (int i = 0; i < original->GetCount(); ++i) {
                GetCurrentPlayListDataBase()->AddNode(original->GetItemInfo(i));
            }
            entry = original->GetItemInfo(0);
            QCOMPARE(QByteArray(entry->pChannelsItem->channelsName), QByteArray(eins.c_str()));
        }
        std::string problem;
        QVERIFY2(StoreWeekOf(bandUtc, eins, &problem), problem.c_str());
        const auto startOfEntry = [entry] {
            PlayListLock lock;
            return entry->pChannelsItem->startTime;
        };
        const int64_t before = EPG_GetCurrentTime();
        // Until a pass finds its running event in the present/following
        // rows the receiver stores.
        QVERIFY(m_live.WaitFor("the guide refresh thread's pass and the entry's start",
                               [&] { return RefreshDisplayRecords() && startOfEntry() != 0; }));
        ChannelDetailedInfoView page;
        page.HideWatchButton();
        page.ShowNowEvent(entry);
        const int64_t after = EPG_GetCurrentTime();
        const std::optional<demomux::Programme> present =
            ProgrammeAt(bandUtc, eins, startOfEntry());
        QVERIFY(present.has_value());
        QVERIFY(startOfEntry() <= after && before < GuideEndOf(*present, bandUtc));
        QCOMPARE(DetailsOf(page), DetailsOf(bandUtc, *present));
        QVERIFY(!page.WatchPushButton->isHidden());

        // The guide's entry of tomorrow's programme at noon or after, as
        // the TV guide holds it.
        const GuideDate date = ReceiverDate(1);
        const std::vector<DayProgramme> tomorrow =
            ProgrammesOnDate(bandUtc, eins, date.year, date.month, date.day);
        const auto noon = std::find_if(tomorrow.begin(), tomorrow.end(), [&](const auto &each) {
            return each.start >= EPG_DateToSeconds(date.year, date.month, date.day, 12, 0, 0);
        });
        QVERIFY(noon != tomorrow.end());
        const int weekday = QDate(date.year, date.month, date.day).dayOfWeek() % 7;
        EpgProgramsListDataBase cache;
        EpgServiceEntry *service = NewEpgServiceEntry(entry->pServiceInfo->m_stService, nullptr);
        cache.AppendService(service);
        EpgDayEntry *day = NewEpgDayEntry(date.year, date.month, date.day, weekday);
        cache.AppendDay(service->dayList, day);
        day->eventList = new EpgEventList;
        cache.AppendEvent(day->eventList,
                          NewEpgEventEntry("", 0, noon->start, uint32_t(noon->end - noon->start)));
        page.ShowGuideEvent(service, date.year, date.month, date.day, weekday, 0);
        const std::optional<demomux::Programme> chosen = ProgrammeAt(bandUtc, eins, noon->start);
        QVERIFY(chosen.has_value());
        QCOMPARE(DetailsOf(page), DetailsOf(bandUtc, *chosen));
        QVERIFY(page.WatchPushButton->isHidden());
    }

    void cleanupTestCase() {
        delete m_page;
        {
            PlayListLock lock;
            GetCurrentPlayListDataBase()->ClearNode();
            for (PlayListDataBase *store :
                 {GetOriginalPlayListDataBase(), GetCustomPlayListDataBase(),
                  GetDeletedPlayListDataBase()}) {
                for (int i = store->GetCount() - 1; i >= 0; --i) {
                    store->DeleteNodeAndContent(i);
                }
            }
        }
        m_live.Stop();
        m_player.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(SortingDetailsLiveTest)

#include "sorting_details_live_test.moc"
