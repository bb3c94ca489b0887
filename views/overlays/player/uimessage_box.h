// The main window's warning box: a title, a message centred in a fixed
// area (never wrapped, clipped at its edges) and a button row that is
// blank (page 0), OK (page 1) or YES and NO (page 2). Its buttons only
// close or hide the box; nobody learns which one was pressed.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_UIMESSAGE_BOX_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_UIMESSAGE_BOX_H

#include "ui_message_box.h"

#include <QWidget>

class UIMessageBox : public QWidget, public Ui_MessageBox {
    Q_OBJECT

public:
    explicit UIMessageBox(QWidget *parent = nullptr);

    void SetTitle(QString title);
    void SetContent(QString content);
    // 0 blank, 1 OK, 2 YES and NO; any other index changes nothing.
    void SetPage(int page);
    // The button texts; title and message are the owner's to set again.
    void RetranslateTexts();

public slots:
    void YesButonClicked();
    void NoButtonClicked();
    void OkButtonClicked();
};

#endif
