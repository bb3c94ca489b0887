/*
 * Builds the row from its form and adds nothing else.
 */
#include "search_list_item.h"

SearchListItem::SearchListItem(QWidget *parent) : QWidget(parent) {
    setupUi(this);
}
