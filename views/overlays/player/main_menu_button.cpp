#include "main_menu_button.h"

#include "main_menu.h"
#include "see_through_shape.h"

#include <QPainter>

MainMenuButton::MainMenuButton(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    // A dialog, as every overlay: on X11 only a dialog's window is transient
    // for the main window, which a window manager keeps it above.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    LeaveShadowStripOutUnlessComposited(this, kMainMenuShadowWidth);
}

void MainMenuButton::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(kMainMenuGreen)));
    painter.drawRoundedRect(QRect(0, 0, width() - kMainMenuShadowWidth, height()), 0, 0);
}
