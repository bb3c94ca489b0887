// The graph and its pins: creating the graph manager with its capture graph
// builder, finding and collecting a filter's pins, connecting an output pin
// directly to a filter and disconnecting pins. Pins handed out are referenced.
#ifndef TAVELLO_GRAPH_GRAPH_AND_PINS_H
#define TAVELLO_GRAPH_GRAPH_AND_PINS_H

#include "graph_interfaces.h"

// Creates both and binds the builder to the graph; on a failure of the
// builder both are released and cleared.
HRESULT CreateGraphAndCaptureBuilder(IGraphBuilder **graph, ICaptureGraphBuilder2 **builder);
void ReleaseGraphAndCaptureBuilder(IGraphBuilder **graph, ICaptureGraphBuilder2 **builder);

// The first pin of the direction offering a media type of the major type
// (its subtype to *subtype when given); S_FALSE with no pin when none.
HRESULT FindPinByMajorType(IBaseFilter *filter, REFGUID majorType, PIN_DIRECTION dir, GUID *subtype,
                           IPin **pin);
// The first pin of the direction, or the first unconnected one.
HRESULT FindPinByDirection(IBaseFilter *filter, PIN_DIRECTION dir, BOOL unconnectedOnly,
                           IPin **pin);
// Up to *count pins of the direction (any when null) offering the major type
// (any when null), moved to the front of pins; *count becomes their number.
HRESULT CountPinsByDirection(IBaseFilter *filter, const PIN_DIRECTION *dir, const GUID *majorType,
                             IPin **pins, ULONG *count);
// Connects out directly to the first free input pin of *filter. On failure
// the filter is removed from the graph and, when asked, released and cleared.
HRESULT ConnectPinToFilter(IGraphBuilder *graph, IPin *out, IBaseFilter **filter,
                           BOOL releaseOnFailure);

// Disconnects both sides of every connected pin of the filter.
HRESULT DisconnectFilter(IFilterGraph *graph, IBaseFilter *filter);
// Disconnects the pin and its peer; an unconnected pin is success.
HRESULT DisconnectPin(IFilterGraph *graph, IPin *pin);

#endif
