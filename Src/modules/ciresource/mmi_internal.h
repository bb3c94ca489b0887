// Parts of the MMI resource shared between its files.
#ifndef TAVELLO_CIRESOURCE_MMI_INTERNAL_H
#define TAVELLO_CIRESOURCE_MMI_INTERNAL_H

#include "apdu_walk.h"

namespace tavello::ciresource {

// Body of the task "MmiDisplay".
void mmiDisplayTask(void *);
// A menu_last or list_last: shown through the menu callback and, when the
// callback chooses at once, answered.
void mmiShowMenu(const ApduView &apdu);

} // namespace tavello::ciresource

#endif
