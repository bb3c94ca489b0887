// The scan's recurring trace lines.
#ifndef TAVELLO_SI_SEARCH_TRACE_H
#define TAVELLO_SI_SEARCH_TRACE_H

#include "runtime/sm_trace.h"

namespace tavello::search {

// The name goes to %s, so it must be a terminated string.
inline void invalidParameters(const char *handler) {
    sm_trace_l4(TRACE_MOD_SEARCH, "%s()- invalid parameters. \r\n", handler);
}

// SearchMachine::currentTuning passes on its own caller's name here.
inline void noCurrentTuning(const char *handler) {
    sm_trace_l4(TRACE_MOD_SEARCH, "%s()- failed to get current tuner parameters.\r\n", handler);
}

} // namespace tavello::search

#endif
