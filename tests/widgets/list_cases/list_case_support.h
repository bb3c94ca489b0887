// What every list case class shares: the settings singleton on the build's
// application folder, a shown list, the item widget of a row.
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_CASE_SUPPORT_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_CASE_SUPPORT_H

#include "list_item_probe.h"

#include "player_fixture.h"

#include <QListWidget>
#include <QObject>
#include <QPoint>

#include <memory>

#include "play_list_entry.h"
#include "si/dvb_service.h"

class PlayListView;

// The argument types of the lists' signals, for QSignalSpy.
Q_DECLARE_METATYPE(QListWidgetItem *)
Q_DECLARE_METATYPE(dvb_service_t *)
Q_DECLARE_METATYPE(pChannelsItem)

namespace tavello::test {

// Shows the list as a window of its own and waits until it is exposed.
bool ShowList(QListWidget &list, const QSize &size);

// The item widget of a row, made now when the list makes it only once the
// row is in view; null when there is none.
QWidget *RowWidget(QListWidget &list, int row);

// The centre of a row in the list's viewport.
QPoint RowCentre(const QListWidget &list, int row);

// Appends rows of the same channel with events "Event 0" to "Event n-1".
void AddPlayListRows(PlayListView &view, int rows);

} // namespace tavello::test

// A class of list cases: the probe of the items, and the settings
// singleton for the whole class.
class ListCaseClass : public QObject {
    Q_OBJECT

public:
    explicit ListCaseClass(ListItemProbe probe) : probe_(std::move(probe)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();

protected:
    // Whether a row of two lists shows the same: both an empty item or both
    // an item widget showing the same logo, texts and progress, and the
    // same row size.
    bool RowsShowTheSame(QListWidget &got, QListWidget &want, int row) const;

    ListItemProbe probe_;

private:
    std::unique_ptr<tavello::test::PlayerFixture> fixture_;
};

#endif
