/*
 * Shows text rows and turns clicks on them into signals that carry the row number. For the
 * right-button menu, contextMenuEvent stores where the request was made, and the triggered action
 * later finds its row from that point.
 */
#include "ci_menu_list.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

CiMenuList::CiMenuList(QWidget *parent)
    : QListWidget(parent), m_menu(new QMenu(this)), m_deleteAction(new QAction(this)),
      m_deleteAllAction(new QAction(this)) {
    RetranslateTexts();
    m_menu->setObjectName(QStringLiteral("MoutseRightButtonMenu"));
    m_menu->setProperty("CiMenuListMenu", QStringLiteral("CiMenuListRightMenu"));
    m_menu->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background-color:transparent"));

    connect(this, &QListWidget::itemClicked, this, &CiMenuList::MenuItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this, &CiMenuList::MenuItemDoubleClicked);
    connect(m_deleteAction, &QAction::triggered, this, &CiMenuList::MoutseRightButtonDeleteSlot);
    connect(m_deleteAllAction, &QAction::triggered, this,
            &CiMenuList::MoutseRightButtonDeleteAllSlot);
}

void CiMenuList::RetranslateTexts() {
    m_deleteAction->setText(tr("Delete"));
    m_deleteAllAction->setText(tr("Delete all"));
}

void CiMenuList::AddItem(const QString &text) {
    addItem(new QListWidgetItem(text));
}

void CiMenuList::RemoveItem(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    // takeItem passes the ownership of the item to the caller, so it has to be deleted here.
    QListWidgetItem *item = takeItem(row);
    removeItemWidget(item);
    delete item;
}

void CiMenuList::ClearItems() {
    const int rows = count();
    for (int i = 0; i < rows; ++i) {
        // The rows below move up after each take, so row 0 is the next one every time. The count
        // is read before the loop because it shrinks with each pass.
        delete takeItem(0);
    }
}

void CiMenuList::SetRightMenuEnabled(bool on) {
    m_menuEnabled = on;
}

void CiMenuList::MenuItemClicked(QListWidgetItem *item) {
    emit MenuItemClickedSig(row(item));
}

void CiMenuList::MenuItemDoubleClicked(QListWidgetItem *item) {
    emit MenuItemDoubleClickedSig(row(item));
}

void CiMenuList::MoutseRightButtonDeleteSlot(bool) {
    emit MouseRightButtonDeleteSig(RowAtLastMenuPosition());
}

void CiMenuList::MoutseRightButtonDeleteAllSlot(bool) {
    emit MouseRightButtonDeleteAllSig(RowAtLastMenuPosition());
}

void CiMenuList::contextMenuEvent(QContextMenuEvent *event) {
    if (!m_menuEnabled) {
        return;
    }
    if (itemAt(event->pos()) != nullptr) {
        // An action the menu holds already moves to the end.
        m_menu->addAction(m_deleteAction);
        m_menu->addAction(m_deleteAllAction);
    }
    // Stored before exec, which returns only when the menu has closed: the delete slots run inside
    // that call and already need the position.
    m_lastMenuPosition = event->pos();
    m_menu->exec(QCursor::pos());
}

// The row is looked up when an action is triggered, not when the menu opens.
int CiMenuList::RowAtLastMenuPosition() const {
    QListWidgetItem *item = itemAt(m_lastMenuPosition);
    return item != nullptr ? row(item) : -1;
}
