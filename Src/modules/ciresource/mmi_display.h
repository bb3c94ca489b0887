// The task "MmiDisplay", which the MMI resource's start creates.
#ifndef TAVELLO_CIRESOURCE_MMI_DISPLAY_H
#define TAVELLO_CIRESOURCE_MMI_DISPLAY_H

namespace tavello::ciresource {

// Body of the task "MmiDisplay".
void mmiDisplayTask(void *);

} // namespace tavello::ciresource

#endif
