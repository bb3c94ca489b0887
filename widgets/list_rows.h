// Rows of the list widgets whose rows are item widgets.
#ifndef TAVELLO_WIDGETS_LIST_ROWS_H
#define TAVELLO_WIDGETS_LIST_ROWS_H

#include <QSize>

class QListWidget;
class QWidget;

// Appends a list item of the given size (the widget's right after it was
// made) and puts the widget into it; a null widget (no item widget
// registered) appends an empty list item.
void AppendRow(QListWidget *list, QWidget *widget, const QSize &size = QSize());

// Appends a row for an item widget made for it: fill gives the widget its
// content while it is still hidden (a shown row repaints at once), then the
// row takes the widget's size as made. A null widget appends an empty list
// item. Returns the row's size (empty for none).
template <typename Widget, typename Fill>
QSize AppendFilledRow(QListWidget *list, Widget *widget, Fill fill) {
    if (widget == nullptr) {
        AppendRow(list, nullptr);
        return QSize();
    }
    const QSize size = widget->size();
    fill(widget);
    AppendRow(list, widget, size);
    return size;
}

// Removes row 0 as many times as the list had rows; each row's item widget
// goes with it.
void RemoveEveryRow(QListWidget *list);

#endif
