// The small popup in which the user picks a subtitle or audio language: a
// title, an "INACTIVE" choice and one radio row per language that the owner
// adds. Every radio button has the popup as parent, so exactly one of them
// is checked. A choice is reported by its row index and closes the popup;
// the owner maps a row to a stream (hidden rows keep their index).
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_SUB_TITLE_LANGUAGE_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_SUB_TITLE_LANGUAGE_VIEW_H

#include "ui_sub_title_language_view.h"

#include <QList>
#include <QWidget>

class QLayoutItem;
class QRadioButton;

class SubTitleLanguageView : public QWidget, public Ui_SubTitleLanguageView {
    Q_OBJECT

public:
    explicit SubTitleLanguageView(QWidget *parent = nullptr);
    ~SubTitleLanguageView() override;

    void RetranslateTexts();
    void SetTitle(const QString &title);
    void SetInactiveVisible(bool visible);
    // Adds a row below the others (a hidden row takes an index but no place
    // on screen); the new row's index. A checked row is checked before it
    // is connected, so adding reports nothing.
    int AddLanguage(const QString &text, bool checked, bool hidden);
    int Count() const;
    // Checks the row at index, reporting it as a choice; nothing without
    // rows.
    void SetChecked(int index);
    // Checks "INACTIVE" (reported when a row was checked), then removes
    // every row.
    void Clear();

    // The radio button of a row, null outside the rows.
    QRadioButton *LanguageButton(int index) const;

signals:
    void InActiveButtonCheckedSig();
    void LanguageButtonCheckedSig(int index);

private slots:
    void InActiveButtonChecked(bool bChecked);
    void LanguageButtonChecked(bool bChecked);

private:
    QList<QRadioButton *> m_languageButtons;
    QList<QLayoutItem *> m_languageRows;
};

#endif
