// The play list's drag cases on the recording items, with real drags under
// Xvfb.
#include "list_cases/list_cases.h"
#include "recording_items.h"

#include "global_application.h"

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    SetListItemFactories(RecordingItemFactories());
    return RunListDragCases(argc, argv, RecordingItemProbe());
}
