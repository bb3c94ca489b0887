// The popup that shows one conditional-access mail: its text on a page with
// the title "Message" or without a title, above a row with OK, YES and NO,
// or no button. It keeps a copy of the record, can end the display after a
// number of seconds and can blink (1000 ms shown, 100 ms hidden). The main
// window chooses pages, size, text and timers for each message.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_MAIL_MESSAGE_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_MAIL_MESSAGE_VIEW_H

#include "overlays/ci_ca/timer_divisor.h"
#include "ui_mail_message_view.h"

#include "stick/app/ccamsg.h"

#include <QWidget>

class QTimer;

class MailMessageView : public QWidget, public Ui_MailMessageView {
    Q_OBJECT
public:
    static constexpr int kFlashShownMs = 1000;
    static constexpr int kFlashHiddenMs = 100;

    explicit MailMessageView(QWidget *parent = nullptr);

    void RetranslateTexts();
    void SetTitleText(QString text);
    // Copies the whole record.
    void SetMessage(const CaMsgInfo_t *message);
    // Sets the content label of the main page shown now.
    void SetContentText(QString text);
    // 0 with the title, 1 without.
    void SetMainPage(int page);
    // 0 no button, 1 OK, 2 YES and NO.
    void SetButtonPage(int page);
    void StartDurationTimer(int seconds);
    void StartFlashingTimer(int unused);
    // The 32-bit word at the start of the record: the message's number.
    int GetMessageIndex() const;
    int GetMessageType() const;
    // Empties both content labels, stops both timers and zeroes the record;
    // neither hides nor shows the popup.
    void Clear();

    // Divides the timers' intervals (tests).
    void SetTimerDivisor(int divisor) { m_divisor.Set(divisor); }
    QTimer *DurationTimer() const { return m_durationTimer; }
    QTimer *FlashingTimer() const { return m_flashingTimer; }
    bool HiddenPhase() const { return m_hiddenPhase; }

signals:
    void YesButtonClickedSig();
    void NoButtonClickedSig();
    void OkButtonClickedSig();
    void DurationTimerExpireSig();
    void FlashingTimerExpireSig();

public slots:
    void YesButonClicked();
    void NoButtonClicked();
    void OkButtonClicked();
    void DurationTimerExpireSlot();
    void FlashingTimerExpireSlot();

private:
    void InitMembers();
    void InitWindow();
    void ConnectSignals();

    QTimer *m_durationTimer = nullptr;
    QTimer *m_flashingTimer = nullptr;
    int m_mainPage = 0;
    int m_buttonPage = 1;
    CaMsgInfo_t m_message;
    bool m_hiddenPhase = false;
    TimerDivisor m_divisor;
};

#endif
