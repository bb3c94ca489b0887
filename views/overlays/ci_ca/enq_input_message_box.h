// The dialog in which the user answers an enquiry of the CI module (such
// as a PIN request): a prompt, one input line that may hide what is typed,
// OK (also Return) and Exit. It only shows, edits and reports.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_ENQ_INPUT_MESSAGE_BOX_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_ENQ_INPUT_MESSAGE_BOX_H

#include "ui_enq_input_message_box.h"

#include <QWidget>

class EnqInputMessageBox : public QWidget, public Ui_EnqInputMessageBox {
    Q_OBJECT
public:
    explicit EnqInputMessageBox(QWidget *parent = nullptr);

    void RetranslateTexts();
    void SetTitle(QString text);
    // The enquiry's prompt.
    void SetHint(QString text);
    QString GetInputText() const;
    // 1 hides the typed characters, 0 shows them; other values change
    // nothing.
    void SetBlindMode(int blind);
    void SetMaxLength(int length);
    // Empties the input line and gives it the keyboard focus.
    void ClearInput();

signals:
    void OKButtonClickedSig();
    void ExitPushButtonClickedSig();

public slots:
    void OKButtonClicked();
    void ExitPushButtonClicked();
};

#endif
