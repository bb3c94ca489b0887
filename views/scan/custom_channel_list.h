// The right list of the channel sorting page: the custom channel list. It
// takes drops from the original list (additions), moves its own rows by
// drag and drop, and reports rows dragged out of it. It changes no store:
// each gesture becomes a text of row numbers in one of its signals, and the
// page edits the lists.
//
// A drag out ends where no target takes the drop, so the list learns of it
// from the application: it registers itself at construction, and the
// application object calls FinishDragOut with every mouse-button release
// before any widget gets it.
#ifndef TAVELLO_VIEWS_SCAN_CUSTOM_CHANNEL_LIST_H
#define TAVELLO_VIEWS_SCAN_CUSTOM_CHANNEL_LIST_H

#include "drag_out_list.h"

#include <QListWidget>
#include <QPoint>

struct ChannelsItem;

class CustomChannelList : public QListWidget, public DragOutList {
    Q_OBJECT
    Q_INTERFACES(DragOutList)

public:
    explicit CustomChannelList(QWidget *parent = nullptr);

    void AddItem(ChannelsItem *item);
    // A row past the end appends.
    void InsertItem(int row, ChannelsItem *item);
    void RemoveItem(int row);
    void ClearItems();

    // Completes a drag that left the list (the event is not used).
    void FinishDragOut(QEvent *event) override;

signals:
    // The dragged original rows, each followed by "|", then the insertion
    // row: "3|5|9|12".
    void DropItemFromOriSig(const QString &indexStr);
    // The pressed row; the selected rows in ascending order, each followed
    // by "|", then the drop row: "1|4|2".
    void CustomItemsMoveSig(const int &startIndex, const QString &indexStr);
    // The selected rows in ascending order joined by "|": "1|4".
    void CustomItemsDragOutSig(const QString &indexStr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMimeData *mimeData(const QList<QListWidgetItem *> items) const override;

    // The object that started the drag, null when another program did.
    virtual QObject *DragSourceOf(const QDropEvent *event) const;

private:
    // Accepts a drag of the list's own rows as a move, any other drag of
    // this program with its proposed action.
    void AcceptBySource(QDropEvent *event);

    int m_nPressedRow = 0;
    int m_nDropRow = 0;
    QPoint m_stPressPos;
    QPoint m_stDropPos;
    bool m_bDragLeft = false;
    int m_nButtonPressed = 0;
};

#endif
