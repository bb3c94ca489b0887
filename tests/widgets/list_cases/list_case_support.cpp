#include "list_case_support.h"

#include <QTest>

namespace tavello::test {

bool ShowList(QListWidget &list, const QSize &size) {
    list.resize(size);
    list.show();
    return QTest::qWaitForWindowExposed(&list);
}

QWidget *RowWidget(const QListWidget &list, int row) {
    QListWidgetItem *item = list.item(row);
    return item != nullptr ? list.itemWidget(item) : nullptr;
}

QPoint RowCentre(const QListWidget &list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

} // namespace tavello::test
