// What the two lists of the channel sorting page share: the text of a
// channel's row, the row-number texts their drags carry, and the removal
// of rows.
#ifndef TAVELLO_VIEWS_SCAN_CHANNEL_LIST_ROWS_H
#define TAVELLO_VIEWS_SCAN_CHANNEL_LIST_ROWS_H

#include <QList>
#include <QString>

struct ChannelsItem;
class QListWidget;
class QListWidgetItem;

// The drag data type of row numbers between the two lists: each row in
// decimal followed by "|", UTF-8.
extern const char kChannelListItemIndexMime[];

// The row of a channel: its number, zero-padded to four digits and followed
// by three blanks (no number for channel 0), then its name.
QString ChannelListRowText(const ChannelsItem *item);

// The rows of the items in the given order.
QList<int> RowsOf(const QListWidget &list, const QList<QListWidgetItem *> &items);
// Each row in decimal followed by "|".
QString RowsText(const QList<int> &rows);

// The selected rows of the list in ascending order.
QList<int> SelectedRows(const QListWidget &list);

// Takes the row out of the list, removes its item widget and deletes the
// item; a row outside the list changes nothing.
void RemoveListRow(QListWidget &list, int row);
// Removes row 0 as many times as the list had rows.
void ClearListRows(QListWidget &list);

#endif
