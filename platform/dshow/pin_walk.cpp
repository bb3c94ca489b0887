// Pin walking helpers.
#include "pin_walk.h"
#include "com_types.h"
#include "graph_interfaces.h"

namespace tavello::dshow {

// Answers questions about pins and filters for graph walks, turning failed queries into empty
// pointers, empty names or false. References that come with QueryPinInfo and QueryFilterInfo are
// either taken over by a ComPtr or released here.
ComPtr<IPin> PeerOf(IPin *pin) {
    ComPtr<IPin> peer;
    pin->ConnectedTo(peer.ReleaseAndGetAddressOf());
    return peer;
}

ComPtr<IBaseFilter> FilterOfPin(IPin *pin) {
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) {
        return {};
    }
    return ComPtr<IBaseFilter>::Attach(info.pFilter);
}

bool HasDirection(IPin *pin, PIN_DIRECTION wanted) {
    PIN_DIRECTION dir;
    return SUCCEEDED(pin->QueryDirection(&dir)) && dir == wanted;
}

std::string PinName(IPin *pin) {
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) {
        return {};
    }
    if (info.pFilter != nullptr) {
        info.pFilter->Release();
    }
    return Narrow(info.achName);
}

std::string FilterName(IBaseFilter *filter) {
    FILTER_INFO info{};
    if (FAILED(filter->QueryFilterInfo(&info))) {
        return {};
    }
    if (info.pGraph != nullptr) {
        info.pGraph->Release();
    }
    return Narrow(info.achName);
}

bool HasConnectedPin(IBaseFilter *filter, const PIN_DIRECTION *direction) {
    bool connected = false;
    ForEachPin(filter, [&](IPin *pin) {
        // Each visit overwrites the flag, so the walk must stop at the first hit: with a connected
        // pin followed by an unconnected one, going on would end in false.
        connected = (direction == nullptr || HasDirection(pin, *direction)) && PeerOf(pin);
        return !connected;
    });
    return connected;
}

} // namespace tavello::dshow
