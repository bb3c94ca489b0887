#include "list_rows.h"

#include <QListWidget>

QListWidgetItem *AppendItemWidget(QListWidget *list, QWidget *widget) {
    auto *item = new QListWidgetItem(list);
    item->setSizeHint(widget->size());
    list->setItemWidget(item, widget);
    return item;
}

void RemoveEveryRow(QListWidget *list) {
    const int rows = list->count();
    for (int i = 0; i < rows; ++i) {
        delete list->takeItem(0);
    }
}
