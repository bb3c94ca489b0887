// The guide's item widgets and the date helpers: the channel and logo
// tiles (what they keep, what they show), a channel row's cells and
// scrolling, the time-slot strip's boxes.
#include "tv_guide_fixture.h"

#include "guide/guide_dates.h"
#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_logo_icon_list_item.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "guide/tv_guide_schedule_time_slot_view.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "skin_path.h"

#include "runtime/sm_heap.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <functional>

using namespace tavello::test;

namespace {

// A complete programme record as the search hands it to a tile; its texts
// are owned blocks.
struct ProgrammeRecord {
    ProgrammeRecord() {
        record = NewChannelsItem();
        ReplaceText(record->logPicData, CopyText("ZDF_HD.png"));
        ReplaceText(record->channelsName, CopyText("ZDF HD"));
        ReplaceText(record->eventName, CopyText("heute journal"));
        ReplaceText(record->startTimeChr, CopyText("21:45"));
        ReplaceText(record->endTimeChr, CopyText("22:15"));
        record->startTime = GuideTime(0, 21, 45);
        record->duration = 1800;
        record->endTime = record->startTime + record->duration;
        record->progress = 40;
        record->lcnData = 2;
    }
    ~ProgrammeRecord() { FreeChannelsItem(record); }
    ChannelsItem *record;
};

const ServiceKey kKey{kGuideNetworkId, kGuideTsId, 0x0202, 3, 0, 522000};

QLabel *LogoLabelOf(QWidget *tile) {
    return tile->findChild<QLabel *>(QStringLiteral("LogoLabel"));
}

QStringList Cells(TvGuideScheduleListItem &row) {
    QStringList texts;
    for (int i = 0; i < row.ScheduleListWidget->count(); ++i) {
        texts << row.ScheduleListWidget->item(i)->text();
    }
    return texts;
}

} // namespace

class TvGuideItemsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { SetReceiverTime(kGuideNow); }

    // The date helpers on the examples that matter: the negative Zeller
    // sum, leap years, a year end.
    void dates() {
        QCOMPARE(WeekdayOf(1970, 1, 1), 4);
        QCOMPARE(WeekdayOf(2010, 3, 7), 0);
        QCOMPARE(WeekdayOf(2024, 3, 5), 2);
        QCOMPARE(WeekdayOf(2024, 1, 1), 1);
        QCOMPARE(IsLeapYear(1900), 0);
        QCOMPARE(IsLeapYear(2000), 1);
        QCOMPARE(IsLeapYear(2024), 1);
        QCOMPARE(DaysBetweenYears(2023, 2025), 731);
        QCOMPARE(DaysBetweenYears(2024, 2024), 0);
        QCOMPARE(DayOfYear(2024, 3, 1), 61);
        QCOMPARE(DayOfYear(2023, 3, 1), 60);
        QCOMPARE(DayOfYear(2023, 12, 31), 365);
        QCOMPARE(DayOfYear(2024, 1, 1), 1);
    }

    // A record that lacks a required field leaves nothing kept, also after
    // a good one: GetItemInfo then leaves both outputs alone.
    void incompleteRecordsAreNotKept_data() {
        QTest::addColumn<int>("field");
        const char *names[] = {"start time 0", "duration 0",    "end time 0",  "no event name",
                               "no logo name", "no start text", "no end text", "null record"};
        for (int i = 0; i < 8; ++i) {
            QTest::newRow(names[i]) << i;
        }
    }
    void incompleteRecordsAreNotKept() {
        QFETCH(int, field);
        ProgrammeRecord good;
        ProgrammeRecord broken;
        ChannelsItem *record = broken.record;
        char *&text = field == 3   ? record->eventName
                      : field == 4 ? record->logPicData
                      : field == 5 ? record->startTimeChr
                                   : record->endTimeChr;
        switch (field) {
        case 0:
            record->startTime = 0;
            break;
        case 1:
            record->duration = 0;
            break;
        case 2:
            record->endTime = 0;
            break;
        case 7:
            record = nullptr;
            break;
        default:
            ReplaceText(text, nullptr);
            break;
        }
        TvGuideIconListItem tile;
        tile.SetItemInfo(kKey, good.record);
        tile.SetItemInfo(kKey, record);
        ServiceKey key;
        std::memset(&key, 0xAB, sizeof(key));
        ChannelsItem out;
        std::memset(&out, 0xCD, sizeof(out));
        tile.GetItemInfo(&key, &out);
        QCOMPARE(reinterpret_cast<const unsigned char *>(&key)[0], 0xAB);
        QCOMPARE(reinterpret_cast<const unsigned char *>(&out)[sizeof(out) - 1], 0xCD);
    }

    // The copy: a missing channel name is allowed and stays null, an empty
    // event name passes and becomes null; LCN and progress are not copied.
    // Two copies are independent of each other and of the tile's own.
    void keptRecordAndItsCopies() {
        ProgrammeRecord source;
        ReplaceText(source.record->channelsName, nullptr);
        ReplaceText(source.record->eventName, SharedEmptyText());
        TvGuideIconListItem tile;
        tile.SetItemInfo(kKey, source.record);
        ChannelsItem first{};
        ChannelsItem second{};
        ServiceKey key{};
        tile.GetItemInfo(&key, &first);
        QCOMPARE(key.m_dwServiceId, kKey.m_dwServiceId);
        QCOMPARE(key.m_dwFrqn, kKey.m_dwFrqn);
        QVERIFY(first.channelsName == nullptr);
        QVERIFY(first.eventName == nullptr);
        QCOMPARE(QByteArray(first.logPicData), QByteArray("ZDF_HD.png"));
        QCOMPARE(QByteArray(first.startTimeChr), QByteArray("21:45"));
        QCOMPARE(first.startTime, source.record->startTime);
        QCOMPARE(first.endTime, source.record->endTime);
        QCOMPARE(first.duration, 1800);
        QCOMPARE(first.progress, 0);
        QCOMPARE(first.lcnData, 0);
        tile.GetItemInfo(&key, &second);
        QVERIFY(first.logPicData != second.logPicData);
        ReleaseChannelsItemTexts(&first);
        QCOMPARE(QByteArray(second.endTimeChr), QByteArray("22:15"));
        ChannelsItem third{};
        tile.GetItemInfo(&key, &third);
        QCOMPARE(QByteArray(third.logPicData), QByteArray("ZDF_HD.png"));
        ReleaseChannelsItemTexts(&second);
        ReleaseChannelsItemTexts(&third);
        // Outputs left null are not touched.
        tile.GetItemInfo(nullptr, &third);
        QVERIFY(third.logPicData == nullptr);
    }

    // A skin path shows its picture; the same path with the marker in
    // other letters, a channel name and markup are shown as plain text.
    void logosOfBothTiles() {
        const QString path = SkinFile(QStringLiteral("ChannelLogo/ZDF_HD.png"));
        const QString marker = SkinMarker();
        QString otherCase = path;
        otherCase.replace(marker, marker.toUpper());
        TvGuideIconListItem tile;
        TvGuideLogoIconListItem logo;
        QCOMPARE(tile.size(), QSize(260, 172));
        QCOMPARE(logo.size(), QSize(260, 98));
        for (QWidget *item : std::initializer_list<QWidget *>{&tile, &logo}) {
            const auto setLogo = [item](const QString &text) {
                if (auto *channel = qobject_cast<TvGuideIconListItem *>(item)) {
                    channel->SetLogo(text);
                } else {
                    qobject_cast<TvGuideLogoIconListItem *>(item)->SetLogo(text);
                }
            };
            QLabel *label = LogoLabelOf(item);
            QVERIFY(label != nullptr);
            setLogo(path);
            QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
            setLogo(otherCase);
            QCOMPARE(label->text(), otherCase);
            setLogo(QStringLiteral("<b>X</b>"));
            QCOMPARE(label->text(), QStringLiteral("<b>X</b>"));
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(LogoLabelOf(&tile)->minimumSize(), QSize(244, 110));
        QCOMPARE(tile.ChanelNameLabel->textFormat(), Qt::PlainText);
        tile.SetTitle(QStringLiteral("<img src=x>"));
        tile.SetTime(QStringLiteral("21:45 - 22:15"));
        tile.SetProgress(40);
        QCOMPARE(tile.ChanelNameLabel->GetText(), QStringLiteral("<img src=x>"));
        QCOMPARE(tile.TimeLabel->text(), QStringLiteral("21:45 - 22:15"));
        QCOMPARE(tile.ChannelProgressBar->value(), 40);
    }

    // Running means start < now < end: an event that starts or ends now is
    // not; an empty title gives the time and two blanks, a blank event
    // three blanks; an inserted cell is never "NOW".
    void cellTexts() {
        EventEntries events;
        events.Add("Begins", kGuideNow, 600)
            .Add("Ended", kGuideNow - 600, 600)
            .Add("Runs", kGuideNow - 60, 600)
            .Add("", kGuideNow + 900, 600);
        TvGuideScheduleListItem row;
        for (EpgEventEntry *event : events.List()) {
            row.AddEvent(event);
        }
        EpgEventEntry blank{};
        blank.title = CopyText(" ");
        blank.timeText = CopyText(" ");
        row.AddEvent(&blank);
        row.InsertEvent(0, events.List().at(2));
        ReleaseText(blank.title);
        ReleaseText(blank.timeText);
        QCOMPARE(Cells(row), (QStringList{"11:59 Runs", "12:00 Begins", "11:50 Ended", "NOW Runs",
                                          "12:15  ", "   "}));
        QCOMPARE(row.GetCellCount(), 6);
        QCOMPARE(row.ScheduleListWidget->item(1)->sizeHint().height(), 40);
    }

    // Two running events: the first is scrolled to; without leading blanks
    // cell 0 itself goes to the top.
    void scrollToNow() {
        EventEntries events;
        events.Add("Past", kGuideNow - 7200, 3600)
            .Add("A", kGuideNow - 600, 1200)
            .Add("B", kGuideNow - 300, 1200);
        for (int i = 0; i < 10; ++i) {
            events.Add("Later " + std::to_string(i), kGuideNow + 3600 * (i + 1), 3600);
        }
        TvGuideScheduleListItem row;
        row.resize(260, 160);
        row.show();
        for (EpgEventEntry *event : events.List()) {
            row.AddEvent(event);
        }
        QCOMPARE(Cells(row).filter(QStringLiteral("NOW ")).size(), 2);
        QScrollBar *bar = row.ScheduleListWidget->verticalScrollBar();
        row.ScrollToNow(1);
        QCOMPARE(bar->value(), 0);
        row.ScrollCellToTop(5);
        row.ScrollToNow(0);
        QCOMPARE(bar->value(), 1);
        row.ScrollCellToTop(99);
        QCOMPARE(bar->value(), 1);
    }

    // Only a row whose scroll bar is shown reports scrolling; positions
    // outside every cell give the blank marker and -1.
    void scrollingAndPositions() {
        EventEntries events;
        for (int i = 0; i < 12; ++i) {
            events.Add("E" + std::to_string(i), kGuideNow + 3600 * i, 3600);
        }
        TvGuideScheduleListItem row;
        row.resize(260, 160);
        row.show();
        for (EpgEventEntry *event : events.List()) {
            row.AddEvent(event);
        }
        QSignalSpy scrolled(&row, &ScheduleRowWidget::onScrollBarValueChangedSig);
        row.ScrollCellToTop(3);
        QCOMPARE(scrolled.count(), 0);
        row.ShowScrollBar();
        row.ScrollCellToTop(5);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(scrolled.at(0).at(0).toInt(), 5);
        row.HideScrollBar();
        row.ScrollCellToTop(0);
        QCOMPARE(scrolled.count(), 1);
        QWidget *cells = row.ScheduleListWidget->viewport();
        QCOMPARE(row.CellIndexAt(cells->mapToGlobal(QPoint(5, 45))), 1);
        QCOMPARE(row.ItemTextAt(cells->mapToGlobal(QPoint(5, 45))), QStringLiteral("13:00 E1"));
        QCOMPARE(row.CellIndexAt(cells->mapToGlobal(QPoint(5, -20))), -1);
        QCOMPARE(row.ItemTextAt(cells->mapToGlobal(QPoint(5, -20))), QStringLiteral("   "));
        QSignalSpy clicked(&row, &ScheduleRowWidget::ItemClickedSig);
        row.ScheduleListWidget->IconItemListItemClicked(row.ScheduleListWidget->item(2));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    }

    // Boxes span [x, x + width); the gap between them selects nothing and
    // is not "NOW"; the selection stays on its index when the slots change.
    void stripSelectionAndNow() {
        TvGuideScheduleTimeSlotView strip;
        QVERIFY(!strip.IsNowTimeSlotAt(QPoint(100, 0)));
        strip.SelectTimeSlotAt(QPoint(100, 0));
        QCOMPARE(strip.SelectedIndex(), -1);
        TimeSlotInfo first{QPoint(80, 0), 230, 40, QStringLiteral("NOW Tagesschau")};
        TimeSlotInfo second{QPoint(340, 0), 230, 40, QStringLiteral("   ")};
        strip.SetTimeSlots({first, second});
        QVERIFY(strip.IsNowTimeSlotAt(QPoint(80, 0)));
        QVERIFY(!strip.IsNowTimeSlotAt(QPoint(310, 0)));
        QVERIFY(!strip.IsNowTimeSlotAt(QPoint(400, 0)));
        strip.SelectTimeSlotAt(QPoint(320, 0));
        QCOMPARE(strip.SelectedIndex(), -1);
        strip.SelectTimeSlotAt(QPoint(569, 0));
        QCOMPARE(strip.SelectedIndex(), 1);
        strip.SetTimeSlots({second});
        QCOMPARE(strip.SelectedIndex(), 1);
        QVERIFY(strip.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // The band and the highlight in their colours; the insets covered.
    void stripPaint() {
        TvGuideScheduleTimeSlotView strip;
        strip.resize(700, 40);
        QImage empty = strip.grab().toImage();
        QCOMPARE(empty.pixelColor(300, 20), QColor(QStringLiteral("#21314d")));
        strip.SetTimeSlots({TimeSlotInfo{QPoint(40, 0), 230, 40, QStringLiteral("   ")},
                            TimeSlotInfo{QPoint(340, 0), 230, 40, QStringLiteral("x")}});
        strip.SelectTimeSlotAt(QPoint(40, 0));
        const QImage painted = strip.grab().toImage();
        QCOMPARE(painted.pixelColor(75, 2), QColor(QStringLiteral("#9098a6")));
        QCOMPARE(painted.pixelColor(60, 2), QColor(QStringLiteral("#21314d")));
        QCOMPARE(painted.pixelColor(680, 2), QColor(QStringLiteral("#21314d")));
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    GuideTestProcess process;
    TvGuideItemsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tv_guide_items_test.moc"
