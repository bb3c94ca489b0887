// The row list of the menu list pages: plain text rows whose clicks are
// reported by row, and a right-button menu with "Delete" and "Delete all"
// that the owner may switch on (only the CA mail list does).
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_CI_MENU_LIST_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_CI_MENU_LIST_H

#include <QListWidget>
#include <QPoint>

class QAction;
class QMenu;

class CiMenuList : public QListWidget {
    Q_OBJECT
public:
    explicit CiMenuList(QWidget *parent = nullptr);

    void AddItem(const QString &text);
    // Rows outside 0 to count - 1 change nothing.
    void RemoveItem(int row);
    void ClearItems();
    void SetRightMenuEnabled(bool on);
    // The right-button menu's entries in the current display language.
    void RetranslateTexts();

signals:
    void MenuItemClickedSig(int index);
    void MenuItemDoubleClickedSig(int index);
    // The row under the last right-button request, -1 when none was there.
    void MouseRightButtonDeleteSig(int index);
    void MouseRightButtonDeleteAllSig(int index);

public slots:
    void MenuItemClicked(QListWidgetItem *item);
    void MenuItemDoubleClicked(QListWidgetItem *item);
    void MoutseRightButtonDeleteSlot(bool checked);
    void MoutseRightButtonDeleteAllSlot(bool checked);

protected:
    // The menu opens at the cursor; its entries are added by a request over
    // a row and stay for later requests.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int RowAtLastMenuPosition() const;

    QPoint m_lastMenuPosition;
    bool m_menuEnabled = false;
    QMenu *m_menu;
    QAction *m_deleteAction;
    QAction *m_deleteAllAction;
};

#endif
