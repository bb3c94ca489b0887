// A push button that reports the pointer entering and leaving it and its
// keyboard focus coming and going.
#ifndef TAVELLO_WIDGETS_KV_PUSH_BUTTON_H
#define TAVELLO_WIDGETS_KV_PUSH_BUTTON_H

#include <QPushButton>

class KvPushButton : public QPushButton {
    Q_OBJECT

public:
    explicit KvPushButton(QWidget *parent = nullptr);

signals:
    void FoucusInSignal();
    void FoucusOutSignal();
    void HoverEnterSignal();
    void HoverLeaveSignal();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

#endif
