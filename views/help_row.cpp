/*
 * Finds the widgets of one help row by object name plus suffix and gathers them in a HelpRow,
 * through which the other functions show, hide or restyle them.
 */
#include "help_row.h"

#include "scaled_style.h"

#include <QLabel>
#include <QPushButton>

HelpRow FindHelpRow(const QWidget *view, const QString &suffix) {
    HelpRow row;
    row.icon = view->findChild<QPushButton *>(QStringLiteral("HelpButton") + suffix);
    row.textButton = view->findChild<QPushButton *>(QStringLiteral("helpTextButton") + suffix);
    const char *const labels[] = {"helpLabel1", "Tavello_TV_Link", "helpLabel2",
                                  "customer_account_link"};
    for (int index = 0; index < 4; ++index) {
        // findChild gives null for a name the view lacks. ShowLinkRow and HideLinkRow call
        // straight through these pointers, so all four labels must exist under this suffix.
        row.labels[index] = view->findChild<QLabel *>(QLatin1String(labels[index]) + suffix);
    }
    return row;
}

void ShowLinkRow(const HelpRow &row) {
    for (QLabel *label : row.labels) {
        label->show();
    }
}

void HideLinkRow(const HelpRow &row) {
    for (QLabel *label : row.labels) {
        label->hide();
    }
}

void SetHelpRowStyleSheet(const HelpRow &row, const QString &sheet) {
    SetChangedStyleSheet(row.icon, sheet);
    SetChangedStyleSheet(row.textButton, sheet);
    for (QLabel *label : row.labels) {
        SetChangedStyleSheet(label, sheet);
    }
}
