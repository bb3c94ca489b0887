// The list of the play-list panel: one row widget per entry (logo or
// channel name, present event, time, progress). Clicks, double-clicks and
// Enter become row-index signals; resting the pointer near the top or the
// bottom edge scrolls; dragging a row onto another reports the move as a
// pair of rows. It never changes a store: the panel moves the entry and
// refreshes the rows.
#ifndef TAVELLO_WIDGETS_PLAY_LIST_VIEW_H
#define TAVELLO_WIDGETS_PLAY_LIST_VIEW_H

#include "channel_display_texts.h"
#include "play_list_row_widget.h"

#include <QHash>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QVector>

class QTimer;
struct ChannelsItem;

class PlayListView : public QListWidget {
    Q_OBJECT

public:
    explicit PlayListView(QWidget *parent = nullptr);

    void SetDragDropEnabled(bool enabled);
    // The caller holds PlayListMutex when the record is a stored entry's.
    void AddItem(ChannelsItem *record);
    // AddItem for each record, in order, as one batch: a shown list lays
    // its rows out once for the batch rather than once per row.
    void AddItems(const QVector<ChannelsItem *> &records);
    // Title, time and progress of the row; nothing for a row that does not
    // exist or has no row widget. The texts are read at once (the caller
    // holds PlayListMutex for a stored entry's record); a row out of sight
    // in a shown list is given them, laid out and painted only when it
    // comes into view, and then shows what a row updated in sight shows.
    void UpdateItem(int index, ChannelsItem *record);
    // Shows the same rows as ClearItems followed by AddItems, but keeps the
    // row widgets already there and fills them again: making a row costs
    // far more than filling one. A row the drag marked is made again.
    // Selection, the current row, the press and scrolling start afresh, as
    // in a new list. The caller holds PlayListMutex for stored records.
    void RefillItems(const QVector<ChannelsItem *> &records);
    void ClearItems();
    void RemoveItem(int index);
    void SelectItem(const int &index);

    // The row a drag from startRow dropped onto targetRow (-1: below the
    // last row) of count rows ends in: the row above a target below the
    // dragged one, the row below a target above it, the last row below
    // the list.
    static int DropRow(int startRow, int targetRow, int count);

signals:
    void ChannelsItemClickedSig(int nIndex);
    void ChannelsItemDoubleClickedSig(int nIndex);
    void ChannelsItemMoveSig(int startIndex, int endIndex);

public slots:
    void ChannelsItemClicked(QListWidgetItem *item);
    void ChannelsItemDoubleClicked(QListWidgetItem *item);
    void ScrollUp();
    void ScroDown();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The drag of a row, started by the base list view once the pointer
    // moved far enough with the button held.
    void startDrag(Qt::DropActions supportedActions) override;
    // None: the list model never moves a dropped row itself; a drop only
    // reports the move.
    Qt::DropActions supportedDropActions() const override;
    // Rows come into view by scrolling, by a larger view and by the rows'
    // own layout; each lays out the held rows it brings into view.
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateEditorGeometries() override;

private:
    // A row out of the viewport whose layout and painting are held, with
    // the newest event texts it has not been given yet.
    struct HeldRow {
        QPointer<PlayListRowWidget> row;
        bool textsWaiting = false;
        ChannelEventTexts texts;
    };

    PlayListRowWidget *RowWidget(QListWidgetItem *item) const;
    // Gives the row the drag's sheet and marks it: a refill makes such a
    // row again rather than keep the look.
    static void MarkForDrag(PlayListRowWidget *row, const char *sheet);
    // Shows the texts at once, or keeps them for a row out of view until
    // it comes into view.
    void ShowOrHoldTexts(PlayListRowWidget *row, ChannelEventTexts texts);
    void StopScrollTimers();
    // The held entry of a row that lies outside the viewport of the shown
    // list, holding it first if need be; nullptr for a row to be updated at
    // once. A held row's labels are given their texts, measured and placed
    // only once it is seen, as a plain list lays out only the items it
    // shows.
    HeldRow *HoldOutOfView(PlayListRowWidget *row);
    void LayOutRowsInView();

    QTimer *scrollUpTimer_;
    QTimer *scrollDownTimer_;
    QListWidgetItem *pressedItem_ = nullptr;
    QPoint hoverPoint_;
    int startRow_ = 0;
    int endRow_ = 0;
    QPoint pressPosition_;
    QPoint currentPosition_;
    // Rows whose texts, layout and painting wait until they come into
    // view, by the row's address; an entry whose row is gone is dropped.
    QHash<const PlayListRowWidget *, HeldRow> heldRows_;
};

#endif
