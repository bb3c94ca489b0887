// A combo box whose drop-down list is a list widget, so that its items can
// be styled as list-widget items.
#ifndef TAVELLO_WIDGETS_KV_COMBO_BOX_H
#define TAVELLO_WIDGETS_KV_COMBO_BOX_H

#include <QComboBox>

class KvComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit KvComboBox(QWidget *parent = nullptr);
};

#endif
