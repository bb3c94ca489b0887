/*
 * Formats channel rows and row-number texts for list widgets and takes rows out of them. A drag's
 * items pass through RowsOf and RowsText, and clearing a list goes through RemoveListRow.
 */
#include "channel_list_rows.h"

#include "dvb_text.h"
#include "play_list_entry.h"

#include <QListWidget>

#include <algorithm>

const char kChannelListItemIndexMime[] = "application/x-ChannelListItemIndex";

QString ChannelListRowText(const ChannelsItem *item) {
    if (item == nullptr) {
        return QString();
    }
    const QString number = QString::number(static_cast<int32_t>(item->lcnData));
    QString prefix;
    if (number != QLatin1String("0")) {
        // Channel 7 gives "0007" and the blanks; a number longer than four digits is kept whole.
        prefix = number.rightJustified(4, QLatin1Char('0')) + QStringLiteral("   ");
    }
    return prefix + DvbStringToQString(item->channelsName);
}

QList<int> RowsOf(const QListWidget &list, const QList<QListWidgetItem *> &items) {
    QList<int> rows;
    for (QListWidgetItem *item : items) {
        rows.append(list.row(item));
    }
    return rows;
}

QString RowsText(const QList<int> &rows) {
    QString text;
    for (int row : rows) {
        text += QString::number(row) + QLatin1Char('|');
    }
    return text;
}

QList<int> SelectedRows(const QListWidget &list) {
    QList<int> rows = RowsOf(list, list.selectedItems());
    // selectedItems promises no row order, and users of these rows need them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RemoveListRow(QListWidget &list, int row) {
    if (row < 0 || row >= list.count()) {
        return;
    }
    QListWidgetItem *item = list.item(row);
    list.removeItemWidget(item);
    // takeItem hands the item to the caller, so it must be deleted here.
    delete list.takeItem(row);
}

void ClearListRows(QListWidget &list) {
    // Read once, because count() shrinks with each removal.
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        RemoveListRow(list, 0);
    }
}
