// The calling task as the stack's trace lines name it: "[%s %ld]" with the
// trace name of its aid and its task id.
#ifndef TAVELLO_CISTACK_ITC_CALLER_H
#define TAVELLO_CISTACK_ITC_CALLER_H

#include <stdint.h>

namespace tavello::cistack {

struct ItcCaller {
    const char *name;
    long taskId;
};

ItcCaller currentCaller();

} // namespace tavello::cistack

#endif
