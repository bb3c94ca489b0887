#include "column_scroll_range.h"

#include <QListWidget>
#include <QScrollBar>

void EndScrollRangeOnColumnEdge(QListWidget *list) {
    if (list->count() == 0) {
        return;
    }
    // Every column is as wide as its row's size hint (the list lays its rows
    // out by it), with the list's spacing between two.
    const int column = list->item(0)->sizeHint().width() + list->spacing();
    QScrollBar *bar = list->horizontalScrollBar();
    if (column <= 0 || bar->maximum() <= 0) {
        return;
    }
    const int columns = (bar->maximum() + column - 1) / column;
    bar->setMaximum(columns * column);
}
