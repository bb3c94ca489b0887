// The floating "CHANNELS" button that the main window shows over the left
// edge of the picture: a frameless, translucent window holding one
// KvPushButton, whose hover signals open the play list.
#ifndef TAVELLO_WIDGETS_CHANNELS_BT_H
#define TAVELLO_WIDGETS_CHANNELS_BT_H

#include "ui_channels_bt.h"

#include <QWidget>

class ChannelsBt : public QWidget, public Ui_ChannelsBt {
    Q_OBJECT

public:
    explicit ChannelsBt(QWidget *parent = nullptr);

    // The button's text in the display language; run again after the
    // language changed.
    void RetranslateTexts();

signals:
    void ButtonClickedSig();

public slots:
    void ButtonClickedSlot();
};

#endif
