// A help row of the full-window screens (the start screen and the status
// layer): the disabled help icon, the help text button and the link row of
// four labels (two texts and two links) that the text button reveals.
#ifndef TAVELLO_VIEWS_HELP_ROW_H
#define TAVELLO_VIEWS_HELP_ROW_H

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

struct HelpRow {
    QPushButton *icon = nullptr;
    QPushButton *textButton = nullptr;
    // helpLabel1, Tavello_TV_Link, helpLabel2, customer_account_link.
    QLabel *labels[4] = {};
};

// The row whose widgets below view carry the row's object names followed
// by the suffix ("HelpButton_6", "helpTextButton_6", ...).
HelpRow FindHelpRow(const QWidget *view, const QString &suffix);

void ShowLinkRow(const HelpRow &row);
void HideLinkRow(const HelpRow &row);

// Gives the row's six widgets the sheet (set only when it changes).
void SetHelpRowStyleSheet(const HelpRow &row, const QString &sheet);

#endif
