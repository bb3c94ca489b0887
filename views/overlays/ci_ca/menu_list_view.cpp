/*
 * Connects the widgets' signals straight to the page's own signals, with no slot between, so the
 * page keeps no state about a click. The item signal passes on the index from CiMenuList.
 */
#include "menu_list_view.h"

MenuListView::MenuListView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    RetranslateTexts();
    connect(BackPushButton, &QPushButton::clicked, this,
            &MenuListView::MenuViewBackPushButtonClickedSig);
    connect(ExitPushButton, &QPushButton::clicked, this,
            &MenuListView::MenuViewExitPushButtonClickedSig);
    connect(OkButton, &QPushButton::clicked, this, &MenuListView::MenuViewOkButtonClickedSig);
    connect(listWidget, &CiMenuList::MenuItemClickedSig, this,
            &MenuListView::MenuViewItemClickedSig);
}

// Covers only the buttons: title and subtitle belong to the caller, who has to set them again for
// a new language and after Clear.
void MenuListView::RetranslateTexts() {
    BackPushButton->setText(tr("Back"));
    ExitPushButton->setText(tr("Exit"));
    OkButton->setText(tr("OK"));
}

void MenuListView::SetTitle(const QString &text) {
    CiMenuTitle->setText(text);
}

void MenuListView::SetSubtitle(const QString &text) {
    CiMenuSubtitle->setText(text);
}

void MenuListView::SetButtonPage(int page) {
    ButtonStackedWidget->setCurrentIndex(page);
}

void MenuListView::Clear() {
    CiMenuTitle->clear();
    CiMenuSubtitle->clear();
    listWidget->ClearItems();
}

void MenuListView::AddItem(const QString &text) {
    listWidget->AddItem(text);
}

void MenuListView::RemoveItem(int row) {
    listWidget->RemoveItem(row);
}
