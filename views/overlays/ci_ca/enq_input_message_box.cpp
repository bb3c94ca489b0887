/*
 * Passes texts and limits straight to the form's widgets and turns each button click into a signal
 * that carries no data. The receiver of OKButtonClickedSig fetches the typed text itself with
 * GetInputText. Neither button closes the dialog or empties the line, so an old answer stays until
 * ClearInput is called.
 */
#include "enq_input_message_box.h"

EnqInputMessageBox::EnqInputMessageBox(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    OKButton->setDefault(true);
    // Besides the captions this sets the Return shortcut of OK, so it is needed here even without
    // a language change.
    RetranslateTexts();
    connect(OKButton, &QPushButton::clicked, this, &EnqInputMessageBox::OKButtonClicked);
    connect(ExitPushButton, &QPushButton::clicked, this,
            &EnqInputMessageBox::ExitPushButtonClicked);
}

void EnqInputMessageBox::RetranslateTexts() {
    ExitPushButton->setText(tr("Exit"));
    OKButton->setText(tr("OK"));
    // A new text replaces a button's shortcut by its mnemonic: Return is
    // given back after every text change.
    OKButton->setShortcut(QKeySequence(Qt::Key_Return));
}

void EnqInputMessageBox::SetTitle(QString text) {
    TitleLabel->setText(text);
}

void EnqInputMessageBox::SetHint(QString text) {
    HintLabel->setText(text);
}

QString EnqInputMessageBox::GetInputText() const {
    return InputLineEdit->text();
}

void EnqInputMessageBox::SetBlindMode(int blind) {
    if (blind == 1) {
        InputLineEdit->setEchoMode(QLineEdit::Password);
    } else if (blind == 0) {
        InputLineEdit->setEchoMode(QLineEdit::Normal);
    }
}

void EnqInputMessageBox::SetMaxLength(int length) {
    // Qt cuts text already in the line down to a smaller new limit.
    InputLineEdit->setMaxLength(length);
}

void EnqInputMessageBox::ClearInput() {
    InputLineEdit->clear();
    InputLineEdit->setFocus(Qt::PopupFocusReason);
}

void EnqInputMessageBox::OKButtonClicked() {
    emit OKButtonClickedSig();
}

void EnqInputMessageBox::ExitPushButtonClicked() {
    emit ExitPushButtonClickedSig();
}
