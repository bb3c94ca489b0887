// What the channel sorting tests share: the process set up as the program
// sets itself up for the page (settings singleton on a folder of the test,
// receiver heap, play-list stores), the stores filled with entries made as
// the main window makes them, the lists' rows and the stores' names to
// compare, and real drags played through the page's window.
#ifndef TAVELLO_TESTS_VIEWS_SCAN_SORTING_DETAILS_SORTING_FIXTURE_H
#define TAVELLO_TESTS_VIEWS_SCAN_SORTING_DETAILS_SORTING_FIXTURE_H

#include "play_list_entries.h"
#include "player_fixture.h"
#include "pointer_script.h"

#include "scan/channel_sorting_view.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include "runtime/sm.h"

#include <QListWidget>
#include <QStringList>
#include <QTest>

namespace tavello::test {

// Set up once per test program, in main, after the application object.
class SortingTestProcess {
public:
    SortingTestProcess() {
        player_.Init();
        SM_Init();
        CreatePlayListDataBases();
    }
    PlayerFixture &Player() { return player_; }

private:
    PlayerFixture player_;
};

// A service per letter; service id 100 + its place in the alphabet, logical
// channel number the same place.
inline PlaylistItemInfo *LetterEntry(char letter) {
    ServiceOf of;
    of.name = QByteArray(1, letter);
    of.serviceId = static_cast<uint16_t>(100 + letter - 'A');
    of.lcn = static_cast<uint16_t>(letter - 'A' + 1);
    return MakeEntry(of);
}

// The original list of the letters; the custom list of the other letters
// as copies of their own; the current play list holding the custom list's
// entries (active) or the original list's.
inline void FillStores(const QByteArray &original, const QByteArray &custom, bool active = true) {
    PlayListLock lock;
    for (char letter : original) {
        GetOriginalPlayListDataBase()->AddNode(LetterEntry(letter));
    }
    for (char letter : custom) {
        GetCustomPlayListDataBase()->AddNode(LetterEntry(letter));
    }
    PlayListDataBase *source = active ? GetCustomPlayListDataBase() : GetOriginalPlayListDataBase();
    for (int i = 0; i < source->GetCount(); ++i) {
        GetCurrentPlayListDataBase()->AddNode(source->GetItemInfo(i));
    }
}

inline void EmptyStores() {
    PlayListLock lock;
    GetCurrentPlayListDataBase()->ClearNode();
    ReleaseEntries(*GetOriginalPlayListDataBase());
    ReleaseEntries(*GetCustomPlayListDataBase());
    ReleaseEntries(*GetDeletedPlayListDataBase());
}

// The names of a store joined: "KLMNO".
inline QByteArray Letters(PlayListDataBase *store) {
    PlayListLock lock;
    return ChannelNames(*store).join();
}

// The rows' texts without their channel numbers, joined.
inline QByteArray RowLetters(const QListWidget &list) {
    QByteArray letters;
    for (int i = 0; i < list.count(); ++i) {
        letters += list.item(i)->text().section(QLatin1Char(' '), -1).toUtf8();
    }
    return letters;
}

// The page shown as the main window shows it.
inline bool ShowPage(ChannelSortingView &page) {
    page.setFixedSize(1300, 729);
    page.move(0, 0);
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

// A point of a list's viewport in the page window's coordinates.
inline QPoint InPage(const QListWidget &list, const QPoint &inViewport) {
    return list.viewport()->mapTo(list.window(), inViewport);
}

inline QPoint RowPoint(const QListWidget &list, int row) {
    return InPage(list, list.visualItemRect(list.item(row)).center());
}

// Below the last row (the list must have room there).
inline QPoint BelowRows(const QListWidget &list) {
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    return InPage(list, QPoint(last.center().x(), last.bottom() + last.height()));
}

// Presses on the row, drags to the point (by way of a point beside the
// row, so that a drop on the row itself is a drag too) and releases there;
// the rows to drag are selected before.
inline bool DragRow(QListWidget &list, int row, const QPoint &to) {
    PointerScript script(list.window()->windowHandle());
    const QPoint from = RowPoint(list, row);
    script.Press(from).MoveTo(from + QPoint(40, 0), 4).MoveTo(to, 10).Release(to);
    script.Play();
    return QTest::qWaitFor([&script] { return script.Finished(); }, 20000);
}

inline void SelectRows(QListWidget &list, std::initializer_list<int> rows) {
    list.clearSelection();
    for (int row : rows) {
        list.item(row)->setSelected(true);
    }
}

} // namespace tavello::test

#endif
