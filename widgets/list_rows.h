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

// Removes row 0 as many times as the list had rows; each row's item widget
// goes with it.
void RemoveEveryRow(QListWidget *list);

#endif
