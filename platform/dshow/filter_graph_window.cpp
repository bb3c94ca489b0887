// The graph manager's video window: every call goes to the video renderer of
// the graph, the one whose input is connected when there are several.
#include "filter_graph.h"
#include "pin_walk.h"

namespace tavello::dshow {
namespace {

// Passes each video window call on to a renderer found among the graph's filters at that moment.
// VideoRenderer searches under the graph's lock and returns a referenced window; Forward then
// makes the call with that lock released, or answers E_NOINTERFACE when there is no window.
// Nothing is cached or remembered here, so a renderer added later does not receive an owner, style
// or position set earlier.
template <typename Call> HRESULT Forward(ComPtr<IVideoWindow> window, Call call) {
    return window ? call(window.Get()) : E_NOINTERFACE;
}

} // namespace

// Returns the first window whose filter has a connected input, or else the first window found.
// With an unconnected renderer ahead of a connected one the second is chosen; with neither
// connected, the first. Null means that no filter offers the interface.
ComPtr<IVideoWindow> CFilterGraph::VideoRenderer() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ComPtr<IVideoWindow> first;
    for (const Entry &entry : m_filters) {
        ComPtr<IVideoWindow> window;
        entry.filter->QueryInterface(IID_IVideoWindow,
                                     reinterpret_cast<void **>(window.ReleaseAndGetAddressOf()));
        // Most kinds of filter have no window, so a failed query just moves the search on.
        if (!window) {
            continue;
        }
        PIN_DIRECTION input = PINDIR_INPUT;
        if (HasConnectedPin(entry.filter, &input)) {
            return window;
        }
        if (!first) {
            // Only remembered, not returned, since a later filter may still turn out to be
            // connected.
            first = window;
        }
    }
    return first;
}

HRESULT CFilterGraph::put_Owner(OAHWND owner) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->put_Owner(owner); });
}

HRESULT CFilterGraph::get_Owner(OAHWND *owner) {
    // With no renderer the caller's variable is left unwritten, so the result must be checked
    // before it is read; the other getters behave alike.
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->get_Owner(owner); });
}

HRESULT CFilterGraph::put_WindowStyle(LONG style) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->put_WindowStyle(style); });
}

HRESULT CFilterGraph::get_WindowStyle(LONG *style) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->get_WindowStyle(style); });
}

HRESULT CFilterGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    return Forward(VideoRenderer(),
                   [&](IVideoWindow *w) { return w->SetWindowPosition(left, top, width, height); });
}

HRESULT CFilterGraph::GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) {
    return Forward(VideoRenderer(),
                   [&](IVideoWindow *w) { return w->GetWindowPosition(left, top, width, height); });
}

HRESULT CFilterGraph::put_Visible(LONG visible) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->put_Visible(visible); });
}

HRESULT CFilterGraph::get_Visible(LONG *visible) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->get_Visible(visible); });
}

HRESULT CFilterGraph::put_MessageDrain(OAHWND drain) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->put_MessageDrain(drain); });
}

HRESULT CFilterGraph::get_MessageDrain(OAHWND *drain) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->get_MessageDrain(drain); });
}

HRESULT CFilterGraph::HideCursor(LONG hide) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->HideCursor(hide); });
}

HRESULT CFilterGraph::IsCursorHidden(LONG *hidden) {
    return Forward(VideoRenderer(), [&](IVideoWindow *w) { return w->IsCursorHidden(hidden); });
}

} // namespace tavello::dshow
