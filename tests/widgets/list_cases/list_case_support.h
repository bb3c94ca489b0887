// What every list case class shares: the settings singleton on the build's
// application folder, a shown list, the item widget of a row.
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_CASE_SUPPORT_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_CASE_SUPPORT_H

#include "list_item_probe.h"

#include "player_fixture.h"

#include <QListWidget>
#include <QPoint>

namespace tavello::test {

// Shows the list as a window of its own and waits until it is exposed.
bool ShowList(QListWidget &list, const QSize &size);

// The item widget of a row; null when there is none.
QWidget *RowWidget(const QListWidget &list, int row);

// The centre of a row in the list's viewport.
QPoint RowCentre(const QListWidget &list, int row);

} // namespace tavello::test

#endif
