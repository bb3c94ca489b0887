/*
 * Fills the overlay's form, scales its fonts and keeps its content centred. The translated texts
 * are set in the constructor and again by RetranslateTexts; font sizes pass through
 * ApplyFontSizes, which SetScaleFactor and showEvent both call with the stored scale. The four
 * link widgets start hidden, appear on a click on the help button and vanish on a mouse release
 * that reaches the layer.
 */
#include "no_signal_layer.h"

#include "centring_pads.h"
#include "help_link_text.h"
#include "scaled_style.h"
#include "service_hosts.h"

#include <QMouseEvent>

#include <initializer_list>

namespace {

// Design pixel sizes of a 1920 x 1080 picture.
constexpr int kHeadFont = 50;
constexpr int kSubFont = 24;
constexpr int kHelpFont = 20;

} // namespace

NoSignalLayer::NoSignalLayer(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    // The home-page link carries the web host chosen when the program was
    // built, so the form cannot hold it.
    Tavello_TV_Link->setText(HomePageLinkText());
    // Qt::Dialog makes the widget a window of its own even with a parent, and on Windows a
    // translucent background needs the frameless flag.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    HideHelpLinks();
    RetranslateTexts();
}

// See docs/decisions/0011-texts-follow-the-display-language.md.
void NoSignalLayer::RetranslateTexts() {
    noSignalHead->setText(tr("Sorry, currently no TV-Signal available."));
    noSignalSub->setText(
        tr("Please check the connection between your TV stick and the antenna. \nIn addition, "
           "you can try to change the position of the antenna \nin order to view this programme "
           "again."));
    helpTextButton->setText(tr("Require assistance?"));
    helpLabel1->setText(tr("Find additional information on our website"));
    helpLabel2->setText(tr("and in your"));
    customer_account_link->setText(HelpLinkText(ServiceAccountPageUrl(), tr("customer account")));
}

void NoSignalLayer::SetScaleFactor(double scale) {
    m_dScale = scale;
    ApplyFontSizes();
}

QString NoSignalLayer::FontSizeStyle(int pixels) const {
    return ScaledFontSizeStyle(pixels, m_dScale);
}

void NoSignalLayer::ApplyFontSizes() {
    noSignalHead->setStyleSheet(FontSizeStyle(kHeadFont));
    noSignalSub->setStyleSheet(FontSizeStyle(kSubFont));
    const QString help = FontSizeStyle(kHelpFont);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{HelpButton, helpTextButton, helpLabel1, Tavello_TV_Link,
                                          helpLabel2, customer_account_link}) {
        widget->setStyleSheet(help);
    }
}

// No connect call names this slot: setupUi wires it by its name, so renaming the button or the
// slot alone breaks the link at run time, not at compile time.
void NoSignalLayer::on_helpTextButton_clicked() {
    for (QWidget *widget : std::initializer_list<QWidget *>{helpLabel1, Tavello_TV_Link, helpLabel2,
                                                            customer_account_link}) {
        widget->show();
    }
}

void NoSignalLayer::HideHelpLinks() {
    for (QWidget *widget : std::initializer_list<QWidget *>{helpLabel1, Tavello_TV_Link, helpLabel2,
                                                            customer_account_link}) {
        widget->hide();
    }
}

void NoSignalLayer::mouseReleaseEvent(QMouseEvent *) {
    HideHelpLinks();
}

void NoSignalLayer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The box is measured on BackWidget, the pads on the layer itself. With both at 1920 x 1200
    // the 16:9 box is 1920 x 1080, giving a vertical pad of (1200 - 1080) / 2 = 60 and a
    // horizontal pad of 0.
    const QRect area = CalcVideoRect(BackWidget->width(), BackWidget->height());
    const int verticalPad = (height() - area.height()) / 2;
    const int horizontalPad = (width() - area.width()) / 2;
    SetCentringPads(horizontalLayout_4, verticalLayout_7, horizontalPad, verticalPad);
}

void NoSignalLayer::showEvent(QShowEvent *) {
    // Covers a layer shown before the first SetScaleFactor, which then gets the design sizes at
    // scale 1.0.
    ApplyFontSizes();
}

QRect NoSignalLayer::CalcVideoRect(int width, int height) {
    return QRect(QPoint(0, 0), CentredContentBox(QSize(width, height)).size());
}
