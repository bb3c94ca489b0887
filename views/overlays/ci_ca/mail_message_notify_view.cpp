/*
 * Sets up the icon window and leads the clicks of both icon buttons into one slot and one signal,
 * which does not tell which icon was clicked. Switching the icon page neither shows nor hides the
 * window.
 */
#include "mail_message_notify_view.h"

MailMessageNotifyView::MailMessageNotifyView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    InitWindow();
    RetranslateTexts();
    ConnectSignals();
}

void MailMessageNotifyView::InitWindow() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setMouseTracking(false);
}

void MailMessageNotifyView::RetranslateTexts() {}

void MailMessageNotifyView::ConnectSignals() {
    connect(MailMessageA, &QPushButton::clicked, this,
            &MailMessageNotifyView::MailMessageButtonClicked);
    connect(MailMessageM, &QPushButton::clicked, this,
            &MailMessageNotifyView::MailMessageButtonClicked);
}

void MailMessageNotifyView::SetIconPage(int page) {
    // A page number that the stack does not have leaves the current page as it is.
    MailMessageStack->setCurrentIndex(page);
}

void MailMessageNotifyView::MailMessageButtonClicked() {
    emit MailMessagePushButtonClickedSig();
}

void MailMessageNotifyView::paintEvent(QPaintEvent *) {}
