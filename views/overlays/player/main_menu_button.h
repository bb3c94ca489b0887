// The panel with the one large button that opens the main menu: a green
// column like the main menu's, with its shadow strip left transparent. The
// main window connects the button MainBt and sets its caption picture.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_MAIN_MENU_BUTTON_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_MAIN_MENU_BUTTON_H

#include "ui_main_menu_button.h"

#include <QWidget>

class MainMenuButton : public QWidget, public Ui_MainMenuButton {
    Q_OBJECT

public:
    explicit MainMenuButton(QWidget *parent = nullptr);

protected:
    // The green column; the rightmost shadow strip stays transparent.
    void paintEvent(QPaintEvent *event) override;
};

#endif
