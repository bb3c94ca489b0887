// One menu or list of the CI module's man-machine interface on a menu list
// page: title, subtitle and one row per choice that has a text. The page
// reports rows; ChoiceForRow turns a row back into the position of its
// choice in the menu, since choices without a text have no row.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_CI_MENU_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_CI_MENU_H

#include "overlays/ci_ca/menu_list_view.h"

#include "ciresource/mmi.h"

#include <vector>

class CiMenu : public MenuListView {
    Q_OBJECT
public:
    explicit CiMenu(QWidget *parent = nullptr);

    void RetranslateTexts();
    // Shows the menu (null: an empty page). Reads every text only up to its
    // given length; the bottom text is not shown.
    void SetMenu(menu_t *menu);
    // The 0-based position in the last menu of the choice shown on row; -1
    // when there is no such row. The module's choice number is this + 1.
    int ChoiceForRow(int row) const;

private:
    std::vector<int> m_rowChoices;
};

#endif
