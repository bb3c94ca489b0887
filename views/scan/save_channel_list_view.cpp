/*
 * Asks for a list name, then shows it and hands it on in a signal; the saving itself is left to
 * whoever receives that signal. The Save click drives the change from input page to result page,
 * and a scale factor from outside resizes fonts and padding.
 */
#include "save_channel_list_view.h"

#include "scaled_style.h"

namespace {

// Design pixel sizes of a 1920 x 1080 picture.
constexpr int kFont = 24;
constexpr int kPaddingHeight = 14;
constexpr int kPaddingWidth = 22;

} // namespace

SaveChannelListView::SaveChannelListView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    InitPlaceholder();
    RetranslateTexts();
}

void SaveChannelListView::InitPlaceholder() {
    ChannelListNameLineEdit->setPlaceholderText(tr("Name of you channel list"));
}

void SaveChannelListView::RetranslateTexts() {
    SaveInputTooltipLabel->setText(tr("Save channel list:"));
    SaveChannelButton->setText(tr("Save      "));
    SaveSucceedTootipLabel->setText(tr("Your channel list has been saved as:"));
}

void SaveChannelListView::SetPage(int page) {
    stackedWidget->setCurrentWidget(page == kShowPage ? ShowPage : InputPage);
}

void SaveChannelListView::SetScaleFactor(double factor) {
    m_dScale = factor;
    ApplyScale(factor);
}

void SaveChannelListView::ApplyScale(double factor) {
    const QString font = ScaledFontSizeStyle(kFont, factor);
    SetChangedStyleSheet(SaveInputTooltipLabel, font);
    SetChangedStyleSheet(SaveSucceedTootipLabel, font);
    SetChangedStyleSheet(SaveSucceedNameLabel, font);
    // A widget's new style sheet replaces its old one entirely, so font and padding have to go in
    // as one string.
    SetChangedStyleSheet(SaveChannelButton,
                         font + ScaledPaddingStyle(kPaddingHeight, kPaddingWidth, factor));
    SetChangedStyleSheet(
        ChannelListNameLineEdit,
        font + QStringLiteral("padding-left: %1px;").arg(ScaledPixels(kPaddingWidth, factor)));
}

// The slot's name makes the connection: setupUi links on_SaveChannelButton_clicked to the button's
// clicked signal, so renaming either breaks it silently.
void SaveChannelListView::on_SaveChannelButton_clicked() {
    QString name = ChannelListNameLineEdit->text();
    if (name.isEmpty()) {
        name = tr("default channel list");
    }
    SetPage(kShowPage);
    SaveSucceedNameLabel->SetText(name);
    emit SaveChannelListSignal(name);
}
