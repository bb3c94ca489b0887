/*
 * Builds the popup's language rows at run time and turns radio button toggles into choice signals.
 * Buttons and row layouts sit in two lists with matching indexes, and that index is what the owner
 * receives. Checking a button in code takes the same path as a click, so it too reports and hides
 * the popup.
 */
#include "sub_title_language_view.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpacerItem>

namespace {

constexpr int kRowSpacing = 6;
constexpr int kRowIndent = 5;

} // namespace

SubTitleLanguageView::SubTitleLanguageView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Popup);
    // Checked before the connect below, so that construction reports nothing.
    SubtitleInActiveBt->setChecked(true);
    RetranslateTexts();
    connect(SubtitleInActiveBt, &QRadioButton::toggled, this,
            &SubTitleLanguageView::InActiveButtonChecked);
}

SubTitleLanguageView::~SubTitleLanguageView() {
    Clear();
}

void SubTitleLanguageView::RetranslateTexts() {
    SubTitleChoseTitle->setText(tr(" "));
    SubtitleInActiveBt->setText(tr("INACTIVE"));
}

void SubTitleLanguageView::SetTitle(const QString &title) {
    SubTitleChoseTitle->setText(title);
}

void SubTitleLanguageView::SetInactiveVisible(bool visible) {
    SubtitleInActiveBt->setVisible(visible);
}

int SubTitleLanguageView::AddLanguage(const QString &text, bool checked, bool hidden) {
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("m_horizontalLayout"));
    row->setSpacing(kRowSpacing);
    row->addItem(new QSpacerItem(kRowIndent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *button = new QRadioButton(text, this);
    // This unchecks the button checked before, whose handler ignores the toggle to off.
    button->setChecked(checked);
    connect(button, &QRadioButton::toggled, this, &SubTitleLanguageView::LanguageButtonChecked);
    row->addWidget(button);
    // A hidden row's layout stays outside verticalLayout, but both lists still take it: with the
    // second of three rows hidden, the third keeps index 2.
    if (hidden) {
        button->hide();
    } else {
        verticalLayout->addLayout(row);
    }
    m_languageRows.append(row);
    m_languageButtons.append(button);
    return m_languageRows.size() - 1;
}

int SubTitleLanguageView::Count() const {
    return m_languageButtons.size();
}

void SubTitleLanguageView::SetChecked(int index) {
    if (index >= 0 && index < m_languageButtons.size()) {
        m_languageButtons.at(index)->setChecked(true);
    }
}

void SubTitleLanguageView::Clear() {
    SubtitleInActiveBt->setChecked(true);
    for (int i = m_languageRows.size() - 1; i >= 0; --i) {
        QLayoutItem *row = m_languageRows.at(i);
        verticalLayout->removeItem(row);
        // Deleting a layout frees its spacer and items but not the radio button, which is why the
        // buttons are deleted in a loop of their own.
        delete row;
    }
    for (int i = m_languageButtons.size() - 1; i >= 0; --i) {
        delete m_languageButtons.at(i);
    }
    m_languageRows.clear();
    m_languageButtons.clear();
}

QRadioButton *SubTitleLanguageView::LanguageButton(int index) const {
    return m_languageButtons.value(index, nullptr);
}

void SubTitleLanguageView::InActiveButtonChecked(bool bChecked) {
    if (bChecked) {
        emit InActiveButtonCheckedSig();
        hide();
    }
}

void SubTitleLanguageView::LanguageButtonChecked(bool bChecked) {
    // All rows share this slot, so the sender tells which one was toggled.
    auto *button = qobject_cast<QRadioButton *>(sender());
    if (!bChecked || button == nullptr) {
        return;
    }
    emit LanguageButtonCheckedSig(m_languageButtons.indexOf(button));
    hide();
}
