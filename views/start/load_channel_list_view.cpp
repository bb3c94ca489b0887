/*
 * Fills and styles a header button and a list of names, and turns a click on a row into a signal
 * with that row's text. SetScaleFactor stores the scale and restyles the header alone. The rows
 * pick up the stored scale in SetItemHeight, so after a change of scale that must be called again,
 * and after SetScaleFactor.
 */
#include "load_channel_list_view.h"

#include "scaled_style.h"

#include <QListWidgetItem>

namespace {

// Design pixel sizes of a 1920 x 1080 picture.
constexpr int kFont = 24;
constexpr int kPaddingHeight = 14;
// A style sheet's height leaves out the padding, so any value above 0 would make rows taller than
// SetItemHeight asks for.
constexpr int kRowPaddingHeight = 0;
constexpr int kPaddingWidth = 22;

} // namespace

LoadChannelListView::LoadChannelListView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    RetranslateTexts();
    ConnectSignals();
}

void LoadChannelListView::ConnectSignals() {
    connect(ChannelListWidget, &QListWidget::itemClicked, this,
            &LoadChannelListView::ItemClickedPro);
}

void LoadChannelListView::RetranslateTexts() {
    ChannelListButton->setText(tr("Change channel list:"));
}

void LoadChannelListView::AddChannelList(const QString &name) {
    ChannelListWidget->addItem(name);
}

void LoadChannelListView::ClearChannelLists() {
    // The count is read once and row 0 is taken that many times; an empty list skips the loop.
    for (int count = ChannelListWidget->count(); count > 0; --count) {
        QListWidgetItem *item = ChannelListWidget->item(0);
        ChannelListWidget->removeItemWidget(item);
        // takeItem hands the item's ownership to the caller, so without the delete each cleared
        // row would leak.
        delete ChannelListWidget->takeItem(0);
    }
}

void LoadChannelListView::SetItemHeight(const int &height) {
    const QString sheet = QStringLiteral("QListWidget#ChannelListWidget::Item{height:%1;}"
                                         "QListWidget#ChannelListWidget{font-family: \"Open "
                                         "Sans Semibold\";font-size: %2px;color:#ffffff;}")
                              .arg(height)
                              .arg(ScaledPixels(kFont, m_dScale)) +
                          ItemPaddingStyle();
    // The layer sizes the chooser on every repaint; an unchanged sheet is
    // not set again, which would polish the list anew.
    if (sheet != ChannelListWidget->styleSheet()) {
        ChannelListWidget->setStyleSheet(sheet);
    }
}

void LoadChannelListView::SetScaleFactor(double scale) {
    ApplyScaledStyles(scale);
}

void LoadChannelListView::ApplyScaledStyles(double scale) {
    m_dScale = scale;
    ChannelListButton->setStyleSheet(FontSizeStyle() + PaddingStyle());
}

QString LoadChannelListView::FontSizeStyle() const {
    return ScaledFontSizeStyle(kFont, m_dScale);
}

QString LoadChannelListView::PaddingStyle() const {
    return ScaledPaddingStyle(kPaddingHeight, kPaddingWidth, m_dScale);
}

QString LoadChannelListView::ItemPaddingStyle() const {
    return QStringLiteral("QListWidget#ChannelListWidget::Item{%1}")
        .arg(ScaledPaddingStyle(kRowPaddingHeight, kPaddingWidth, m_dScale));
}

void LoadChannelListView::ItemClickedPro(QListWidgetItem *item) {
    emit ItemClickedSignal(item->text());
}
