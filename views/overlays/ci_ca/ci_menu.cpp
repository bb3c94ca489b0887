/*
 * Copies a menu's texts into the rows of the list page and records each row's position in the menu
 * for ChoiceForRow.
 */
#include "ci_menu.h"

#include "dvb_text.h"

namespace {

QString MenuText(const mmi_text_t &text) {
    return DvbStringToQString(reinterpret_cast<const char *>(text.pbText), text.u32Length);
}

} // namespace

CiMenu::CiMenu(QWidget *parent) : MenuListView(parent) {
    SetButtonPage(kBackAndExit);
    RetranslateTexts();
}

void CiMenu::RetranslateTexts() {
    MenuListView::RetranslateTexts();
}

void CiMenu::SetMenu(menu_t *menu) {
    Clear();
    // Emptied along with the page, so that after a null menu every row gives -1.
    m_rowChoices.clear();
    if (menu == nullptr) {
        return;
    }
    if (menu->title.u32Length > 0 && menu->title.pbText != nullptr) {
        SetTitle(MenuText(menu->title));
    }
    if (menu->subTitle.u32Length > 0 && menu->subTitle.pbText != nullptr) {
        SetSubtitle(MenuText(menu->subTitle));
    }
    for (int choice = 0; choice < menu->itemCount; ++choice) {
        const mmi_text_t &item = menu->items[choice];
        // A one-character choice is a separator line of the module.
        if (item.u32Length > 1 && item.pbText != nullptr) {
            // Row and entry are added as a pair to keep their indexes equal: if the second of
            // three items is skipped, m_rowChoices holds 0 and 2, and row 1 gives choice 2.
            AddItem(MenuText(item));
            m_rowChoices.push_back(choice);
        }
    }
}

int CiMenu::ChoiceForRow(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rowChoices.size())) {
        return -1;
    }
    return m_rowChoices[static_cast<size_t>(row)];
}
