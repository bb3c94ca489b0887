// The page of a short list of text rows under a title and a subtitle, with
// a row of buttons below (none, OK, or Back and Exit): the CI module's menus
// and the CA mail list are built on it. It shows what its setters give it
// and reports every click as a signal; a row index is the row's current
// position.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_MENU_LIST_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_MENU_LIST_VIEW_H

#include "ui_menu_list_view.h"

#include <QWidget>

class MenuListView : public QWidget, public Ui_MenuListView {
    Q_OBJECT
public:
    // Button pages of ButtonStackedWidget.
    enum ButtonPage { kNoButtons = 0, kOkButton = 1, kBackAndExit = 2 };

    explicit MenuListView(QWidget *parent = nullptr);

    void RetranslateTexts();
    void SetTitle(const QString &text);
    void SetSubtitle(const QString &text);
    void SetButtonPage(int page);
    // Empties the title, the subtitle and the rows.
    void Clear();
    void AddItem(const QString &text);
    void RemoveItem(int row);

signals:
    void MenuViewBackPushButtonClickedSig();
    void MenuViewExitPushButtonClickedSig();
    void MenuViewOkButtonClickedSig();
    void MenuViewItemClickedSig(int index);
};

#endif
