/*
 * Offers two mutually exclusive buttons and reports the chosen one by signal, after both check
 * marks are set. The window is frameless and translucent, so paintEvent has to draw everything
 * behind the widgets: a body and, to its right, a shadow image stretched to the panel's height.
 */
#include "search_channel_view.h"

#include "see_through_shape.h"
#include "skin_path.h"

#include <QPainter>
#include <QPixmap>

namespace {

const char kBodyColour[] = "#18253d";

} // namespace

SearchChannelView::SearchChannelView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    shadowPath_ = SkinFile(QStringLiteral("image/MainMenu/MENU3-shadow.png"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    LeaveShadowStripOutUnlessComposited(this, kShadowWidth);
    RetranslateTexts();
    connect(ManualBt, &QPushButton::clicked, this, &SearchChannelView::ManualBtClickedSlot);
    connect(AutomaticBt, &QPushButton::clicked, this, &SearchChannelView::AutomaticBtClickedSlot);
}

void SearchChannelView::RetranslateTexts() {
    label->setText(tr("Channel search"));
    AutomaticBt->setText(tr("Automatic"));
    ManualBt->setText(tr("Manual"));
}

void SearchChannelView::UncheckButtons() {
    AutomaticBt->setChecked(false);
    ManualBt->setChecked(false);
}

void SearchChannelView::AutomaticBtClickedSlot() {
    // Set outright, because a click on a checkable button that is already checked would otherwise
    // leave it unchecked.
    AutomaticBt->setChecked(true);
    ManualBt->setChecked(false);
    emit AutomaticBtClicked();
}

void SearchChannelView::ManualBtClickedSlot() {
    AutomaticBt->setChecked(false);
    ManualBt->setChecked(true);
    emit ManualBtClicked();
}

void SearchChannelView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QPixmap shadow(shadowPath_);
    if (!shadow.isNull()) {
        // Shadow and body meet without overlap: in a panel 317 wide the strip starts at x = 300
        // and the body fills 0 to 299. If the image cannot be loaded, the strip stays transparent.
        painter.drawPixmap(
            width() - kShadowWidth, 0,
            shadow.scaled(kShadowWidth, height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(kBodyColour)));
    painter.drawRoundedRect(QRect(0, 0, width() - kShadowWidth, height()), 0, 0, Qt::AbsoluteSize);
}
