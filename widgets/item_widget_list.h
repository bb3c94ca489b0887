// A list widget whose rows are item widgets, cheap to fill or empty while
// it is shown.
//
// A shown QListWidget lays out all its rows and places every item widget
// again for each row that goes in or out, so a shown list that gains or
// loses N rows one by one does N full layouts. Inside a RowBatch the list
// skips those passes and makes one when the last batch ends: the rows, the
// item widgets' places, the scroll bars and the signals are then the same as
// after the row changes one by one.
//
// A row may also be added before its item widget exists: it takes its size
// up front and a RowMaker that keeps what the widget is to show. The list
// makes the widget when the row first meets the part of the viewport that
// is on screen (after a layout pass, a scroll, a resize, on being shown, or
// when a widget it lies in moves or changes size, as a scroll area holding a
// list that shows all its rows scrolls), or when RowWidget asks for it, so a
// long list makes only the widgets that are seen.
#ifndef TAVELLO_WIDGETS_ITEM_WIDGET_LIST_H
#define TAVELLO_WIDGETS_ITEM_WIDGET_LIST_H

#include <QListWidget>
#include <QPointer>
#include <QSize>

#include <memory>
#include <vector>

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

    // Makes the item widget of one row later. It holds its own copy of what
    // the widget shows (never a record the caller may change or free), and
    // goes with its row.
    class RowMaker {
    public:
        virtual ~RowMaker() = default;
        // A new, unfilled item widget with the parent; null when none can
        // be made (the row stays an empty list item).
        virtual QWidget *Create(QWidget *parent) = 0;
        virtual void Fill(QWidget *widget) = 0;
    };

    // Appends a row whose item widget the maker makes later. The row's size
    // is that of the list's first item widget as made: until one was made,
    // the widget is made, filled and put in at once (a maker that makes
    // none appends an empty list item).
    void AppendRowMadeInView(std::unique_ptr<RowMaker> maker);

    // The row's item widget, made and placed now if the row was never in
    // view; null for no row or a row without an item widget.
    QWidget *RowWidget(int row);

    // The maker of a row whose item widget is still to be made; null for
    // any other row.
    RowMaker *PendingMaker(int row) const;

protected:
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EndRowBatch();
    // Makes the pending item widgets of the rows that meet the part of the
    // viewport left inside every widget the list lies in, on the row
    // rectangles of the last layout.
    void MakeRowsInView();
    // Follows the moves and size changes of the widgets the list lies in,
    // up to its window.
    void WatchEnclosingWidgets();
    // Makes a pending row's item widget and puts it at the row's place in
    // the viewport.
    void MakeRow(QListWidgetItem *rowItem, const QRect &place);

    int openBatches_ = 0;
    bool placingDue_ = false;
    // Non-batched placing passes so far.
    unsigned placingPasses_ = 0;
    bool makingRows_ = false;
    QSize rowSize_;
    std::vector<QPointer<QWidget>> watched_;
};

#endif
