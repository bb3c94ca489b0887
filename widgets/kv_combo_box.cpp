/*
 * Makes one list widget the combo box's model and then its view; QComboBox needs that order with a
 * convenience view.
 */
#include "kv_combo_box.h"

#include <QListWidget>

KvComboBox::KvComboBox(QWidget *parent) : QComboBox(parent) {
    auto *list = new QListWidget(this);
    list->setFocusPolicy(Qt::NoFocus);
    setModel(list->model());
    setView(list);
}
