/*
 * Shows a fixed, translated two-line text in a frameless, translucent window, set at construction
 * and again by RetranslateTexts.
 */
#include "play_list_noitem_view.h"

PlayListNoitemView::PlayListNoitemView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    RetranslateTexts();
}

void PlayListNoitemView::RetranslateTexts() {
    label->setText(tr("No Channels\nAvailable"));
}
