// A small transparent window with one icon button for new conditional-access
// mail (two icon pages, one per kind of message); a click asks the main
// window to open the CA mail list.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_MAIL_MESSAGE_NOTIFY_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_MAIL_MESSAGE_NOTIFY_VIEW_H

#include "ui_mail_message_notify_view.h"

#include <QWidget>

class MailMessageNotifyView : public QWidget, public Ui_MailMessageNotifyView {
    Q_OBJECT
public:
    explicit MailMessageNotifyView(QWidget *parent = nullptr);

    void RetranslateTexts();
    // 0 MailMessageA, 1 MailMessageM.
    void SetIconPage(int page);

signals:
    void MailMessagePushButtonClickedSig();

public slots:
    void MailMessageButtonClicked();

protected:
    // Paints nothing: only the icon button shows over the picture.
    void paintEvent(QPaintEvent *event) override;

private:
    void InitWindow();
    void ConnectSignals();
};

#endif
