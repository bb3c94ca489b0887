// How the list cases read what an item widget shows. The list tests of this
// library's own items and the views' tests of the real items each give one.
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_ITEM_PROBE_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_ITEM_PROBE_H

#include <QString>

#include <functional>

class QWidget;

struct ListItemProbe {
    // For a play-list row, a guide or search tile and a logo tile: the text
    // shown in place of a logo ("" while a picture is shown) and whether a
    // picture is shown.
    std::function<QString(QWidget *item)> logoText;
    std::function<bool(QWidget *item)> showsPicture;
    // For a play-list row and a guide or search tile.
    std::function<QString(QWidget *item)> title;
    std::function<QString(QWidget *item)> time;
    std::function<int(QWidget *item)> progress;
};

#endif
