// A list widget whose rows are item widgets, cheap to fill or empty while
// it is shown.
//
// A shown QListWidget lays out all its rows and places every item widget
// again for each row that goes in or out, so a shown list that gains or
// loses N rows one by one does N full layouts. Inside a RowBatch the list
// skips those passes and makes one when the last batch ends: the rows, the
// item widgets' places, the scroll bars and the signals are then the same as
// after the row changes one by one.
#ifndef TAVELLO_WIDGETS_ITEM_WIDGET_LIST_H
#define TAVELLO_WIDGETS_ITEM_WIDGET_LIST_H

#include <QListWidget>

class ItemWidgetList : public QListWidget {
    Q_OBJECT

public:
    explicit ItemWidgetList(QWidget *parent = nullptr);

    // Rows go in and out without placing the item widgets while one lives;
    // the last to end lays the list out and places them once, if a row
    // change asked for that. Batches nest; the list outlives them.
    class RowBatch {
    public:
        explicit RowBatch(ItemWidgetList *list);
        ~RowBatch();
        RowBatch(const RowBatch &) = delete;
        RowBatch &operator=(const RowBatch &) = delete;

    private:
        ItemWidgetList *list_;
    };

protected:
    void updateEditorGeometries() override;

private:
    void EndRowBatch();

    int openBatches_ = 0;
    bool placingDue_ = false;
};

#endif
