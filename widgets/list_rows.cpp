/*
 * Adds, removes and checks rows that hold item widgets. A logo row goes in as a maker with its own
 * copy of the text, so it may have no widget yet; the check for a row widget therefore asks for a
 * pending maker too.
 */
#include "list_rows.h"

#include "list_item_factories.h"
#include "logo_tile_widget.h"

#include <QListWidget>

namespace {

void ShowLogo(LogoTileWidget *tile, const QString &logo) {
    tile->SetLogo(logo);
}

} // namespace

void AppendRow(QListWidget *list, QWidget *widget, const QSize &size) {
    auto *item = new QListWidgetItem(list);
    if (widget != nullptr) {
        item->setSizeHint(size);
        list->setItemWidget(item, widget);
    }
}

void RemoveEveryRow(QListWidget *list) {
    // Read before the loop, since count() shrinks with each row taken.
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

void AppendLogoTileRow(ItemWidgetList *list, const QString &logo) {
    AppendLaterMadeRow(list, CreateLogoTileWidget, ShowLogo, logo);
}
