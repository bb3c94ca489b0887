// Creating the graph manager with its builder; finding, collecting,
// connecting and disconnecting the pins of its filters.
#include "graph_and_pins.h"
#include "class_factory.h"
#include "com_ptr.h"
#include "graph_log.h"
#include "pin_walk.h"

namespace {

using tavello::dshow::HasDirection;

// The pin offers a media type of the major type; its subtype to *subtype.
bool OffersMajorType(IPin *pin, REFGUID majorType, GUID *subtype) {
    // A pin whose types cannot be enumerated counts as not offering the type. The first match ends
    // the search, so *subtype is that of the first matching type and stays untouched when there is
    // none.
    ComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.ReleaseAndGetAddressOf())) || !types) {
        return false;
    }
    AM_MEDIA_TYPE *mt = nullptr;
    // Next returns S_FALSE at the end, so the end and a failure both leave the loop.
    while (types->Next(1, &mt, nullptr) == S_OK) {
        bool match = mt->majortype == majorType;
        if (match && subtype != nullptr) {
            *subtype = mt->subtype;
        }
        // The enumerator allocates each type for the caller, who must free it whether it matches
        // or not; the subtype is copied before that.
        DeleteMediaType(mt);
        if (match) {
            return true;
        }
    }
    return false;
}

bool IsUnconnected(IPin *pin) {
    IPin *peer = nullptr;
    // Only the return code matters, but a connected pin hands out a referenced peer that has to be
    // released. An error other than VFW_E_NOT_CONNECTED does not count as unconnected.
    HRESULT hr = pin->ConnectedTo(&peer);
    if (peer != nullptr) {
        peer->Release();
    }
    return hr == VFW_E_NOT_CONNECTED;
}

// Walks the filter's pins; the first for which wanted holds is handed out.
template <typename Wanted> HRESULT FindPin(IBaseFilter *filter, IPin **pin, Wanted wanted) {
    ComPtr<IEnumPins> pins;
    HRESULT hr = filter->EnumPins(pins.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    IPin *candidate = nullptr;
    // Each candidate arrives with a reference, which either moves to the caller with the pin or is
    // released before the next one is fetched.
    while ((hr = pins->Next(1, &candidate, nullptr)) == S_OK) {
        if (wanted(candidate)) {
            *pin = candidate;
            return S_OK;
        }
        candidate->Release();
    }
    // At the end of the pins this is S_FALSE, a success code, so a caller must test the pin and
    // not just SUCCEEDED.
    return hr;
}

} // namespace

HRESULT CreateGraphAndCaptureBuilder(IGraphBuilder **graph, ICaptureGraphBuilder2 **builder) {
    if (graph == nullptr || builder == nullptr) {
        return E_POINTER;
    }
    *graph = nullptr;
    *builder = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IGraphBuilder, reinterpret_cast<void **>(graph));
    // Nothing has been created at this point, so there is nothing to release.
    if (FAILED(hr)) {
        return hr;
    }
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                          IID_ICaptureGraphBuilder2, reinterpret_cast<void **>(builder));
    if (SUCCEEDED(hr)) {
        // The builder must be given the graph before it is used, or it would create one of its
        // own.
        hr = (*builder)->SetFiltergraph(*graph);
    }
    if (FAILED(hr)) {
        // This serves both a failed creation, where *builder is still null and is skipped, and a
        // failed binding.
        ReleaseGraphAndCaptureBuilder(graph, builder);
    }
    return hr;
}

void ReleaseGraphAndCaptureBuilder(IGraphBuilder **graph, ICaptureGraphBuilder2 **builder) {
    // The builder goes before the graph it refers to. Cleared pointers are skipped, so a second
    // call does nothing.
    if (builder != nullptr && *builder != nullptr) {
        (*builder)->Release();
        *builder = nullptr;
    }
    if (graph != nullptr && *graph != nullptr) {
        (*graph)->Release();
        *graph = nullptr;
    }
}

HRESULT FindPinByMajorType(IBaseFilter *filter, REFGUID majorType, PIN_DIRECTION dir, GUID *subtype,
                           IPin **pin) {
    GraphLog("DSUtils: FindPinByMajorType\n");
    if (filter == nullptr) {
        GraphLog("DSUtils: FindPinByMajorType: pFilter is NULL!\n");
        return E_INVALIDARG;
    }
    if (pin == nullptr) {
        return E_POINTER;
    }
    *pin = nullptr;
    return FindPin(filter, pin, [&](IPin *candidate) {
        // The direction is tested first, so a pin of the other direction never writes to *subtype.
        return HasDirection(candidate, dir) && OffersMajorType(candidate, majorType, subtype);
    });
}

HRESULT FindPinByDirection(IBaseFilter *filter, PIN_DIRECTION dir, BOOL unconnectedOnly,
                           IPin **pin) {
    GraphLog("DSUtils: FindPinByDirection\n");
    if (filter == nullptr) {
        GraphLog("DSUtils: FindPinByDirection: pFilter is NULL!\n");
        return E_INVALIDARG;
    }
    if (pin == nullptr) {
        return E_POINTER;
    }
    *pin = nullptr;
    return FindPin(filter, pin, [&](IPin *candidate) {
        return HasDirection(candidate, dir) && (!unconnectedOnly || IsUnconnected(candidate));
    });
}

HRESULT CountPinsByDirection(IBaseFilter *filter, const PIN_DIRECTION *dir, const GUID *majorType,
                             IPin **pins, ULONG *count) {
    GraphLog("DSUtils: CountPinsByDirection\n");
    if (pins == nullptr || count == nullptr) {
        return E_POINTER;
    }
    // *count carries the capacity in and the number of pins out. The slots are cleared before the
    // first check that can fail on the filter, so an error return leaves no stale pointers behind.
    ULONG capacity = *count;
    for (ULONG i = 0; i < capacity; ++i) {
        pins[i] = nullptr;
    }
    *count = 0;
    if (filter == nullptr) {
        GraphLog("DSUtils: CountPinsByDirection: pFilter is NULL!\n");
        return E_INVALIDARG;
    }
    ComPtr<IEnumPins> enumerator;
    HRESULT hr = filter->EnumPins(enumerator.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    ULONG fetched = 0;
    // One call fetches everything; it returns S_FALSE when there are fewer pins than slots, so
    // fetched is used instead of the result. The capacity limits the pins examined, not the
    // matches: with 4 slots and 6 pins, the last two are not looked at.
    enumerator->Next(capacity, pins, &fetched);
    ULONG kept = 0;
    for (ULONG i = 0; i < fetched; ++i) {
        IPin *pin = pins[i];
        // The kept pins are packed in place. Since kept never exceeds i, a write only hits a slot
        // already cleared: if B of A, B, C is rejected, A stays in slot 0, C moves to slot 1, slot
        // 2 is null and kept is 2.
        pins[i] = nullptr;
        bool keep = (dir == nullptr || HasDirection(pin, *dir)) &&
                    (majorType == nullptr || OffersMajorType(pin, *majorType, nullptr));
        if (keep) {
            pins[kept++] = pin;
        } else {
            pin->Release();
        }
    }
    *count = kept;
    return S_OK;
}

HRESULT ConnectPinToFilter(IGraphBuilder *graph, IPin *out, IBaseFilter **filter,
                           BOOL releaseOnFailure) {
    if (graph == nullptr || out == nullptr || filter == nullptr || *filter == nullptr) {
        return E_UNEXPECTED;
    }
    ComPtr<IPin> input;
    // The result can be ignored because input stays empty both on failure and when no free pin
    // exists; either becomes E_NOINTERFACE.
    FindPinByDirection(*filter, PINDIR_INPUT, TRUE, input.ReleaseAndGetAddressOf());
    // ConnectDirect inserts no filters in between, and the null media type leaves the choice of
    // format to the two pins.
    HRESULT hr = input ? graph->ConnectDirect(out, input.Get(), nullptr) : E_NOINTERFACE;
    if (FAILED(hr)) {
        // Removal drops the graph's reference on the filter. The caller's own reference is
        // separate and goes only when releaseOnFailure is set.
        graph->RemoveFilter(*filter);
        if (releaseOnFailure) {
            (*filter)->Release();
            *filter = nullptr;
        }
    }
    return hr;
}

HRESULT DisconnectPin(IFilterGraph *graph, IPin *pin) {
    if (graph == nullptr || pin == nullptr) {
        GraphLog("tsv: Error in CGraph::DisconnectPin - invalid argument.\n");
        return E_INVALIDARG;
    }
    ComPtr<IPin> peer;
    // The peer must be fetched before disconnecting, because afterwards the pin no longer knows
    // it.
    if (FAILED(pin->ConnectedTo(peer.ReleaseAndGetAddressOf())) || !peer) {
        return S_OK;
    }
    // Disconnect breaks only the side it is given, hence the second call for the peer.
    HRESULT hr = graph->Disconnect(pin);
    if (FAILED(hr)) {
        GraphLog("tsv: Error in CGraph::DisconnectPin - cannot disconnect pin.\n");
        return hr;
    }
    hr = graph->Disconnect(peer.Get());
    if (FAILED(hr)) {
        GraphLog("tsv: Error in CGraph::DisconnectPin - cannot disconnect opposite pin.\n");
    }
    return hr;
}

HRESULT DisconnectFilter(IFilterGraph *graph, IBaseFilter *filter) {
    if (graph == nullptr || filter == nullptr) {
        GraphLog("tsv: Error in CGraph::DisconnectFilter - invalid argument.\n");
        return E_INVALIDARG;
    }
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.ReleaseAndGetAddressOf())) || !pins) {
        GraphLog("tsv: Error in CGraph::DisconnectFilter - cannot enumerate pins.\n");
        return E_FAIL;
    }
    IPin *pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        // The holder takes over the enumerator's reference, so the pin is released after each
        // round and on the early return.
        ComPtr<IPin> held = ComPtr<IPin>::Attach(pin);
        HRESULT hr = DisconnectPin(graph, pin);
        if (FAILED(hr)) {
            GraphLog("tsv: Error in CGraph::DisconnectFilter - cannot disconnect pins.\n");
            // The first failure ends the walk; pins handled before it stay disconnected.
            return hr;
        }
    }
    return S_OK;
}
