/*
 * Holds the popup's state while the caller drives it: SetMessage only stores the record, and the
 * text, pages and timers are set separately. The main page has to be chosen before SetContentText,
 * which writes to the page shown at that moment. The end of the duration stops both timers and is
 * reported by a signal; the popup does not hide itself then.
 */
#include "mail_message_view.h"

#include <QTimer>

#include <cstring>

MailMessageView::MailMessageView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    InitMembers();
    InitWindow();
    RetranslateTexts();
    ConnectSignals();
}

void MailMessageView::InitMembers() {
    m_durationTimer = new QTimer(this);
    m_flashingTimer = new QTimer(this);
    m_mainPage = 0;
    m_buttonPage = 1;
    // The record has no initialiser, so GetMessageType would read garbage without this.
    std::memset(&m_message, 0, sizeof(m_message));
    m_hiddenPhase = false;
}

void MailMessageView::InitWindow() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setWindowModality(Qt::WindowModal);
    SetButtonPage(1);
    SetMainPage(0);
}

void MailMessageView::RetranslateTexts() {
    SetTitleText(tr("Message"));
    YesPushButon->setText(tr("YES"));
    NoPushButton->setText(tr("NO"));
    OkPushButton->setText(tr("OK"));
}

void MailMessageView::ConnectSignals() {
    connect(YesPushButon, &QPushButton::clicked, this, &MailMessageView::YesButonClicked);
    connect(NoPushButton, &QPushButton::clicked, this, &MailMessageView::NoButtonClicked);
    connect(OkPushButton, &QPushButton::clicked, this, &MailMessageView::OkButtonClicked);
    connect(m_durationTimer, &QTimer::timeout, this, &MailMessageView::DurationTimerExpireSlot);
    connect(m_flashingTimer, &QTimer::timeout, this, &MailMessageView::FlashingTimerExpireSlot);
}

void MailMessageView::SetTitleText(QString text) {
    TitleLabel->setText(text);
}

void MailMessageView::SetMessage(const CaMsgInfo_t *message) {
    std::memset(&m_message, 0, sizeof(m_message));
    std::memcpy(&m_message, message, sizeof(m_message));
}

void MailMessageView::SetContentText(QString text) {
    if (MainStackedWidget->currentIndex() == 0) {
        Contentlabel->setText(text);
    } else {
        NoTitleContentlabel->setText(text);
    }
}

void MailMessageView::SetMainPage(int page) {
    m_mainPage = page;
    MainStackedWidget->setCurrentIndex(page);
}

void MailMessageView::SetButtonPage(int page) {
    m_buttonPage = page;
    ButtonStackedWidget->setCurrentIndex(page);
}

void MailMessageView::StartDurationTimer(int seconds) {
    m_durationTimer->start(m_divisor.Interval(seconds * 1000));
}

void MailMessageView::StartFlashingTimer(int) {
    // The first interval is the shown one, as for a popup already on screen;
    // FlashingTimerExpireSlot sets the later ones.
    m_flashingTimer->start(m_divisor.Interval(kFlashShownMs));
}

int MailMessageView::GetMessageIndex() const {
    int32_t index = 0;
    // Copies the first four bytes whatever the type of the record's first field, in the machine's
    // byte order; after Clear the result is 0.
    std::memcpy(&index, &m_message, sizeof(index));
    return index;
}

int MailMessageView::GetMessageType() const {
    return static_cast<int>(m_message.m_wMsgType);
}

void MailMessageView::Clear() {
    Contentlabel->clear();
    NoTitleContentlabel->clear();
    m_durationTimer->stop();
    m_flashingTimer->stop();
    std::memset(&m_message, 0, sizeof(m_message));
    // A stale true would make the first tick of the next blinking call show() instead of hide().
    m_hiddenPhase = false;
}

void MailMessageView::YesButonClicked() {
    emit YesButtonClickedSig();
}

void MailMessageView::NoButtonClicked() {
    emit NoButtonClickedSig();
}

void MailMessageView::OkButtonClicked() {
    emit OkButtonClickedSig();
}

void MailMessageView::DurationTimerExpireSlot() {
    m_durationTimer->stop();
    // Stopped before the signal, since a later tick could call show() again after the receiver has
    // hidden the popup.
    m_flashingTimer->stop();
    emit DurationTimerExpireSig();
}

void MailMessageView::FlashingTimerExpireSlot() {
    if (m_hiddenPhase) {
        m_hiddenPhase = false;
        show();
        // Starting a running timer replaces its interval, so the two phases take turns: 1000 + 100
        // gives a cycle of 1100 ms before the divisor.
        m_flashingTimer->start(m_divisor.Interval(kFlashShownMs));
    } else {
        m_hiddenPhase = true;
        hide();
        m_flashingTimer->start(m_divisor.Interval(kFlashHiddenMs));
    }
}
