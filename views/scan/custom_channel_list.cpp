/*
 * Translates mouse and drag events into the row-number signals that the page acts on. A press arms
 * m_nButtonPressed, and leaving or entering the list during a drag sets or clears m_bDragLeft. A
 * drop inside the list disarms the gesture and reports a move or an addition, while a release
 * after leaving makes FinishDragOut report the selected rows as dragged out.
 */
#include "custom_channel_list.h"

#include "channel_list_rows.h"
#include "global_application.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

CustomChannelList::CustomChannelList(QWidget *parent) : QListWidget(parent) {
    if (GlobalApplication *application = GlobalApplication::instance()) {
        application->SetDragList(this);
    }
    setDragEnabled(true);
    setAcceptDrops(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CustomChannelList::AddItem(ChannelsItem *item) {
    addItem(new QListWidgetItem(ChannelListRowText(item)));
}

void CustomChannelList::InsertItem(int row, ChannelsItem *item) {
    insertItem(row, new QListWidgetItem(ChannelListRowText(item)));
}

void CustomChannelList::RemoveItem(int row) {
    RemoveListRow(*this, row);
}

void CustomChannelList::ClearItems() {
    ClearListRows(*this);
}

void CustomChannelList::FinishDragOut(QEvent *event) {
    Q_UNUSED(event);
    // This runs for every button release, so it acts only when the press was made in this list and
    // the drag has left it without coming back.
    if (m_nButtonPressed != 1 || !m_bDragLeft) {
        return;
    }
    QString rows = RowsText(SelectedRows(*this));
    // Drops the last separator: "1|4|" becomes "1|4".
    rows.chop(1);
    emit CustomItemsDragOutSig(rows);
    m_bDragLeft = false;
    m_nButtonPressed = 0;
}

void CustomChannelList::mousePressEvent(QMouseEvent *event) {
    QListWidget::mousePressEvent(event);
    m_stPressPos = event->pos();
    // A press on the empty area keeps the row of the previous press.
    if (QListWidgetItem *item = itemAt(m_stPressPos)) {
        m_nPressedRow = row(item);
    }
    m_nButtonPressed = 1;
    m_bDragLeft = false;
}

void CustomChannelList::mouseReleaseEvent(QMouseEvent *event) {
    QListView::mouseReleaseEvent(event);
    // FinishDragOut has already seen this release, so disarming here does not cost it a drag out.
    m_nButtonPressed = 0;
}

// No keyboard navigation or selection: the keys go to the plain widget.
void CustomChannelList::keyPressEvent(QKeyEvent *event) {
    QWidget::keyPressEvent(event);
}

void CustomChannelList::keyReleaseEvent(QKeyEvent *event) {
    QWidget::keyReleaseEvent(event);
}

// Called after the inherited handler to override its verdict on the event; a drag from another
// program keeps that verdict.
void CustomChannelList::AcceptBySource(QDropEvent *event) {
    QObject *source = DragSourceOf(event);
    if (source == nullptr) {
        return;
    }
    if (source == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void CustomChannelList::dragEnterEvent(QDragEnterEvent *event) {
    QListWidget::dragEnterEvent(event);
    AcceptBySource(event);
    // Coming back into the list cancels a pending drag out.
    m_bDragLeft = false;
}

void CustomChannelList::dragMoveEvent(QDragMoveEvent *event) {
    QListView::dragMoveEvent(event);
    AcceptBySource(event);
}

void CustomChannelList::dragLeaveEvent(QDragLeaveEvent *event) {
    Q_UNUSED(event);
    m_bDragLeft = true;
}

void CustomChannelList::dropEvent(QDropEvent *event) {
    // The drop ends the gesture inside the list, so a later release must not count as a drag out.
    m_nButtonPressed = 0;
    // The view's own drag state ends here, as the inherited drop would end
    // it.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    QObject *source = DragSourceOf(event);
    if (source == nullptr) {
        return;
    }
    if (source == this) {
        const Qt::KeyboardModifiers modifiers = event->keyboardModifiers();
        // Alt or Meta held alone cancels the move; no signal is sent and no row changes.
        if (modifiers == Qt::AltModifier || modifiers == Qt::MetaModifier) {
            event->ignore();
            return;
        }
        // The accepted move makes the view remove its selected rows once the drag returns. The
        // page relies on this: it inserts new rows during the signal below and leaves the old ones
        // to the view.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_stDropPos = event->pos();
        QListWidgetItem *target = itemAt(m_stDropPos);
        // A drop below the last row counts as a drop on it: 5 in a list of six.
        m_nDropRow = target != nullptr ? row(target) : count() - 1;
        emit CustomItemsMoveSig(m_nPressedRow,
                                RowsText(SelectedRows(*this)) + QString::number(m_nDropRow));
        return;
    }
    // An addition: the source keeps its rows.
    event->ignore();
    QListWidgetItem *target = itemAt(event->pos());
    // Unlike a move, an addition below the last row goes past the end, so it is appended.
    const int insertRow = target != nullptr ? row(target) : count();
    // Without row data the text holds only the insertion row, and the page then adds nothing.
    const QByteArray rows = event->mimeData() != nullptr
                                ? event->mimeData()->data(QLatin1String(kChannelListItemIndexMime))
                                : QByteArray();
    emit DropItemFromOriSig(QString::fromUtf8(rows) + QString::number(insertRow));
}

QMimeData *CustomChannelList::mimeData(const QList<QListWidgetItem *> items) const {
    // The inherited data is kept and the row numbers are added to it under their own type.
    QMimeData *data = QListWidget::mimeData(items);
    if (data != nullptr) {
        data->setData(QLatin1String(kChannelListItemIndexMime),
                      RowsText(RowsOf(*this, items)).toUtf8());
    }
    return data;
}

QObject *CustomChannelList::DragSourceOf(const QDropEvent *event) const {
    return event->source();
}
