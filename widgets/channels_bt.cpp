/*
 * Passes the inner button's clicks on as ButtonClickedSig, so that users of the window need not
 * know pushButton.
 */
#include "channels_bt.h"

ChannelsBt::ChannelsBt(QWidget *parent) : QWidget(parent) {
    // Creates pushButton, which the calls below use.
    setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    RetranslateTexts();
    connect(pushButton, &QPushButton::clicked, this, &ChannelsBt::ButtonClickedSlot);
}

void ChannelsBt::RetranslateTexts() {
    pushButton->setText(tr("CHANNELS"));
}

void ChannelsBt::ButtonClickedSlot() {
    emit ButtonClickedSig();
}
