// The capture graph builder (CLSID_CaptureGraphBuilder2): only bound to a
// graph, never asked to build anything.
#ifndef TAVELLO_DSHOW_CAPTURE_GRAPH_BUILDER_H
#define TAVELLO_DSHOW_CAPTURE_GRAPH_BUILDER_H

#include "graph_interfaces.h"

namespace tavello::dshow {

// The class factory's creator of CLSID_CaptureGraphBuilder2.
HRESULT CreateCaptureGraphBuilder(REFIID riid, void **ppv);

} // namespace tavello::dshow

#endif
