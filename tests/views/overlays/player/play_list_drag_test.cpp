// The play list's drag cases on the real row, with real drags under Xvfb.
#include "play_list_item_probe.h"

#include "list_cases/list_cases.h"

#include "global_application.h"
#include "view_list_items.h"

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    return RunListDragCases(argc, argv, PlayListItemProbe());
}
