#include "item_widget_list.h"

ItemWidgetList::ItemWidgetList(QWidget *parent) : QListWidget(parent) {}

ItemWidgetList::RowBatch::RowBatch(ItemWidgetList *list) : list_(list) {
    ++list_->openBatches_;
}

ItemWidgetList::RowBatch::~RowBatch() {
    list_->EndRowBatch();
}

void ItemWidgetList::EndRowBatch() {
    if (--openBatches_ > 0 || !placingDue_) {
        return;
    }
    placingDue_ = false;
    // With a layout pending (a row went in or out) this lays the rows out
    // first, which places the item widgets in turn.
    updateEditorGeometries();
}

void ItemWidgetList::updateEditorGeometries() {
    // Every pass places all item widgets from the whole layout: the last one
    // asked for stands for all those skipped before it.
    if (openBatches_ > 0) {
        placingDue_ = true;
        return;
    }
    QListWidget::updateEditorGeometries();
}
