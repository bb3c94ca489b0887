// The rows of a menu list page as the user sees them, and a click on one.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CI_CA_MENU_PAGE_ROWS_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CI_CA_MENU_PAGE_ROWS_H

#include "overlays/ci_ca/menu_list_view.h"

#include <QStringList>
#include <QTest>

namespace tavello::test {

inline QStringList Rows(const MenuListView &page) {
    QStringList rows;
    for (int i = 0; i < page.listWidget->count(); ++i) {
        rows << page.listWidget->item(i)->text();
    }
    return rows;
}

inline void ClickRow(MenuListView &page, int row) {
    CiMenuList *list = page.listWidget;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

} // namespace tavello::test

#endif
