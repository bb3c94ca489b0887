#include "list_rows.h"

#include <QListWidget>

void AppendRow(QListWidget *list, QWidget *widget, const QSize &size) {
    auto *item = new QListWidgetItem(list);
    if (widget != nullptr) {
        item->setSizeHint(size);
        list->setItemWidget(item, widget);
    }
}

void RemoveEveryRow(QListWidget *list) {
    const int rows = list->count();
    for (int i = 0; i < rows; ++i) {
        delete list->takeItem(0);
    }
}

bool HasRowWidget(ItemWidgetList *list, int row) {
    QListWidgetItem *rowItem = list->item(row);
    return rowItem != nullptr &&
           (list->itemWidget(rowItem) != nullptr || list->PendingMaker(row) != nullptr);
}
