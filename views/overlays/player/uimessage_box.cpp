/*
 * Shows a message in a frameless window that stays on top, with the button row picked by SetPage.
 * Each button is wired to a slot that only dismisses the box.
 */
#include "uimessage_box.h"

UIMessageBox::UIMessageBox(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    RetranslateTexts();
    connect(YesButon, &QPushButton::clicked, this, &UIMessageBox::YesButonClicked);
    connect(NoButton, &QPushButton::clicked, this, &UIMessageBox::NoButtonClicked);
    connect(OkButton, &QPushButton::clicked, this, &UIMessageBox::OkButtonClicked);
}

void UIMessageBox::SetTitle(QString title) {
    TitleLabel->setText(title);
}

void UIMessageBox::SetContent(QString content) {
    Contentlabel->setText(content);
}

// The bounds check keeps the current row for a bad index: with three pages, 3 and -1 both change
// nothing.
void UIMessageBox::SetPage(int page) {
    if (page >= 0 && page < MainStackedWidget->count()) {
        MainStackedWidget->setCurrentIndex(page);
    }
}

void UIMessageBox::RetranslateTexts() {
    YesButon->setText(tr("YES"));
    NoButton->setText(tr("NO"));
    OkButton->setText(tr("OK"));
}

void UIMessageBox::YesButonClicked() {
    close();
}

void UIMessageBox::NoButtonClicked() {
    close();
}

void UIMessageBox::OkButtonClicked() {
    hide();
}
