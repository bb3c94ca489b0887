/*
 * Drives the programme search's two list widgets with made-up records and checks the tiles they
 * show, the signals they send and who owns the data behind them. Each case builds its own lists,
 * adds rows from temporary records, reads the tiles through the probe and, where clicks matter,
 * shows the list first so that a row has a place in the viewport to click. Clicks in the programme
 * list hand out pointers to buffers that the next click overwrites, so the order of clicks and
 * reads matters.
 */
#include "search_list_cases.h"

#include "display_records.h"

#include "search_icon_list.h"
#include "search_logo_icon_list.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

using tavello::test::RowCentre;
using tavello::test::RowWidget;
using tavello::test::ShowList;

namespace {

// Keys differ only in the service id, so the id read back after a click tells which row's key was
// handed out. The other fields are non-zero, so an all-zero key cannot come from here.
ServiceKey Key(uint16_t serviceId) {
    ServiceKey key{};
    key.m_dwNetId = 0x2114;
    key.m_dwTsId = 0x1041;
    key.m_dwServiceId = serviceId;
    key.m_bTunerType = 3;
    key.m_dwFrqn = 514000;
    return key;
}

// Looks at every byte, padding included, so a buffer passes only if it was cleared as a whole.
bool AllZero(const void *buffer, size_t size) {
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// Borrowed pointers into the list's buffers: never free them, and read them before the next click.
// Both are null when the click was not signalled exactly once.
struct Click {
    dvb_service_t *key;
    ChannelsItem *record;
};

// The spy lives for this one click, so earlier clicks do not count. The pointers outlast it
// because the signal carries addresses, not the structs. The list must be shown and the row in
// view.
Click ClickRow(SearchIconList &list, int row) {
    QSignalSpy clicked(&list, &SearchIconList::IconItemClickedSig);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, row));
    if (clicked.count() != 1) {
        return {nullptr, nullptr};
    }
    return {clicked.at(0).at(0).value<dvb_service_t *>(),
            clicked.at(0).at(1).value<pChannelsItem>()};
}

} // namespace

void SearchListCases::channelWithoutNameGivesNoTile() {
    SearchLogoIconList list;
    RecordTexts noName;
    noName.name = nullptr;
    // The record is a temporary, freed at the end of this statement, so the list has only this
    // call to read it.
    list.AddItem(MakeRecord(noName).get());
    noName.name = "";
    list.AddItem(MakeRecord(noName).get());
    QCOMPARE(list.count(), 0);
}

void SearchListCases::channelTilesAndClicks() {
    SearchLogoIconList list;
    // One row for each logo choice: a path into the skin folder gives a picture, while a bare file
    // name and no logo at all both fall back to the channel name.
    list.AddItem(MakeRecord({kSkinLogo}).get());
    list.AddItem(MakeRecord({"DefaultLogo.png"}).get());
    list.AddItem(MakeRecord().get());
    QCOMPARE(list.count(), 3);
    QVERIFY(probe_.showsPicture(RowWidget(list, 0)));
    QCOMPARE(probe_.logoText(RowWidget(list, 1)), QStringLiteral("Das Erste HD"));
    QCOMPARE(probe_.logoText(RowWidget(list, 2)), QStringLiteral("Das Erste HD"));
    QCOMPARE(list.selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(ShowList(list, QSize(400, 600)));
    QSignalSpy clicked(&list, &SearchLogoIconList::IconListItemClickedSig);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, 2));
    // value(0) gives an empty default when no signal came, which toInt() turns into 0. Clicking
    // row 2 instead of row 0 therefore makes a lost signal fail here.
    QCOMPARE(clicked.value(0).value(0).toInt(), 2);
    list.ClearItems();
    QCOMPARE(list.count(), 0);
}

void SearchListCases::programmeTileShowsTheRecord() {
    SearchIconList list;
    list.AddItem(Key(1), MakeRecord().get());
    list.AddItem(Key(2), MakeRecord({kSkinLogo}).get());
    QWidget *tile = RowWidget(list, 0);
    QCOMPARE(probe_.logoText(tile), QStringLiteral("Das Erste HD"));
    QCOMPARE(probe_.title(tile), QStringLiteral("Tagesschau"));
    QCOMPARE(probe_.time(tile), QStringLiteral("20:00 - 20:15"));
    QCOMPARE(probe_.progress(tile), 40);
    QVERIFY(probe_.showsPicture(RowWidget(list, 1)));
}

// A valid key is not enough to get a row. A record that lacks only its logo does get one, as the
// next case relies on.
void SearchListCases::nullProgrammeAddsNothing() {
    SearchIconList list;
    list.AddItem(Key(1), nullptr);
    QCOMPARE(list.count(), 0);
}

void SearchListCases::clickOfATileThatKeptNothingGivesZeroes() {
    SearchIconList list;
    // No logo file name: the tile keeps no copy.
    list.AddItem(Key(7), MakeRecord().get());
    QVERIFY(ShowList(list, QSize(400, 400)));
    const Click click = ClickRow(list, 0);
    // Tells a signalled click with cleared buffers apart from ClickRow's own null result. The
    // recording tile leaves the buffers untouched when it kept nothing, so the zeroes have to come
    // from the list.
    QVERIFY(click.key != nullptr && click.record != nullptr);
    QVERIFY(AllZero(click.key, sizeof(ServiceKey)));
    QVERIFY(AllZero(click.record, sizeof(ChannelsItem)));
}

// The buffers are the list's: a click releases the texts of the click
// before (leak and double-free checks of the sanitizers watch this).
void SearchListCases::twoClicksShareTheBuffersAndReleaseTheFirstTexts() {
    SearchIconList list;
    RecordTexts first;
    // Without a logo the tile would keep no copy and the click would hand out zeroes, so both
    // records need one.
    first.logo = kSkinLogo;
    first.event = "Erste Sendung";
    list.AddItem(Key(1), MakeRecord(first).get());
    RecordTexts second;
    second.logo = kSkinLogo;
    second.event = "Zweite Sendung";
    list.AddItem(Key(2), MakeRecord(second).get());
    QVERIFY(ShowList(list, QSize(400, 600)));

    const Click one = ClickRow(list, 0);
    QVERIFY(one.key != nullptr && one.record != nullptr);
    // The signal's parameter type is dvb_service_t, but the buffer is read as the ServiceKey given
    // to AddItem.
    QCOMPARE(reinterpret_cast<ServiceKey *>(one.key)->m_dwServiceId, uint16_t(1));
    QCOMPARE(QByteArray(one.record->eventName), QByteArray("Erste Sendung"));
    QCOMPARE(QByteArray(one.record->logPicData), QByteArray(kSkinLogo));
    // In seconds: 15 minutes from 20:00 to 20:15 make 900.
    QCOMPARE(one.record->duration, 900);

    const Click two = ClickRow(list, 1);
    // Equal addresses prove the shared buffers and, as the first pair was checked, also that this
    // click was signalled. From here on the first click's pointers show the second click's data.
    QCOMPARE(two.key, one.key);
    QCOMPARE(two.record, one.record);
    QCOMPARE(reinterpret_cast<ServiceKey *>(two.key)->m_dwServiceId, uint16_t(2));
    QCOMPARE(QByteArray(two.record->eventName), QByteArray("Zweite Sendung"));

    // A click on the same tile again hands out fresh copies.
    const Click three = ClickRow(list, 1);
    QCOMPARE(QByteArray(three.record->eventName), QByteArray("Zweite Sendung"));
}

// Tiles of rows out of view are made when scrolled to, from copies taken
// when the rows were added: the records are freed at once (the sanitizers
// watch the reads), yet the tiles show and hand out their texts.
void SearchListCases::lateTilesKeepCopiesOfTheirRecords() {
    SearchIconList programmes;
    SearchLogoIconList channels;
    for (uint16_t n = 0; n < 20; ++n) {
        // This string dies with the loop pass, and the records only borrow its characters through
        // RecordTexts, so a list that kept the pointer would read freed memory later.
        const QByteArray event = "Sendung " + QByteArray::number(n);
        RecordTexts texts;
        texts.logo = kSkinLogo;
        texts.event = event.constData();
        programmes.AddItem(Key(n), MakeRecord(texts).get());
        // With no logo the channel tile shows its name as text, so row 19 can be told from the
        // others by "Sendung 19".
        texts.logo = nullptr;
        texts.name = event.constData();
        channels.AddItem(MakeRecord(texts).get());
    }
    // Twenty tiles cannot fit 400 by 300 pixels: the recording ones measure 200 by 120 and 160 by
    // 90, so the last row starts out of sight.
    QVERIFY(ShowList(programmes, QSize(400, 300)));
    QVERIFY(ShowList(channels, QSize(400, 300)));
    // Null proves that the tile does not exist yet; otherwise the checks after scrolling would say
    // nothing about late tiles.
    QCOMPARE(programmes.itemWidget(programmes.item(19)), nullptr);
    QCOMPARE(channels.itemWidget(channels.item(19)), nullptr);
    programmes.scrollToBottom();
    channels.scrollToBottom();
    // Lets queued layout and scroll work run before the tiles are looked up.
    QCoreApplication::processEvents();
    QWidget *tile = programmes.itemWidget(programmes.item(19));
    QVERIFY(tile != nullptr);
    QCOMPARE(probe_.title(tile), QStringLiteral("Sendung 19"));
    QVERIFY(probe_.showsPicture(tile));
    QVERIFY(channels.itemWidget(channels.item(19)) != nullptr);
    QCOMPARE(probe_.logoText(channels.itemWidget(channels.item(19))), QStringLiteral("Sendung 19"));
    const Click click = ClickRow(programmes, 19);
    QVERIFY(click.key != nullptr && click.record != nullptr);
    QCOMPARE(reinterpret_cast<ServiceKey *>(click.key)->m_dwServiceId, uint16_t(19));
    QCOMPARE(QByteArray(click.record->eventName), QByteArray("Sendung 19"));
    QCOMPARE(QByteArray(click.record->logPicData), QByteArray(kSkinLogo));
    programmes.ClearItems();
    channels.ClearItems();
}
