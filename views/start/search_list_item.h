// The row of the start screen's lists of found channels: one centred label,
// logoLabel, that the creator fills with a channel's logo or its name.
#ifndef TAVELLO_VIEWS_START_SEARCH_LIST_ITEM_H
#define TAVELLO_VIEWS_START_SEARCH_LIST_ITEM_H

#include "ui_search_list_item.h"

#include <QWidget>

class SearchListItem : public QWidget, public Ui_SearchListItem {
    Q_OBJECT

public:
    explicit SearchListItem(QWidget *parent = nullptr);
};

#endif
