// Walking a filter's pins and following their connections, for the graph
// manager and the inspection view.
#ifndef TAVELLO_DSHOW_PIN_WALK_H
#define TAVELLO_DSHOW_PIN_WALK_H

#include "com_ptr.h"
#include "filter_interfaces.h"

#include <string>

namespace tavello::dshow {

// Calls visit(IPin *) for each pin of the filter until it returns false.
template <typename Visit> void ForEachPin(IBaseFilter *filter, Visit visit) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.ReleaseAndGetAddressOf())) || !pins) {
        return;
    }
    IPin *pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> held = ComPtr<IPin>::Attach(pin);
        if (!visit(pin)) {
            return;
        }
    }
}

// The pin's peer, or empty.
ComPtr<IPin> PeerOf(IPin *pin);
// The filter the pin belongs to, or empty.
ComPtr<IBaseFilter> FilterOfPin(IPin *pin);
bool HasDirection(IPin *pin, PIN_DIRECTION wanted);
// The pin's or the filter's name as narrow text; "" when it gives none.
std::string PinName(IPin *pin);
std::string FilterName(IBaseFilter *filter);
// A pin of the filter (of the direction, when one is given) is connected.
bool HasConnectedPin(IBaseFilter *filter, const PIN_DIRECTION *direction = nullptr);

} // namespace tavello::dshow

#endif
