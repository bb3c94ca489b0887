// The graph manager's own clock. Media presentation follows real time, so it
// reads the steady clock directly rather than the program's test clock.
#include "graph_clock.h"

#include <chrono>

namespace tavello::dshow {

HRESULT CGraphClock::Create(IReferenceClock **clock) {
    return CreateComObject<CGraphClock>(IID_IReferenceClock, reinterpret_cast<void **>(clock));
}

HRESULT CGraphClock::NonDelegatingQueryInterface(REFIID riid, void **ppv) {
    if (riid == IID_IReferenceClock) {
        return GetInterface(static_cast<IReferenceClock *>(this), ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CGraphClock::GetTime(REFERENCE_TIME *time) {
    if (time == nullptr) {
        return E_POINTER;
    }
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    *time = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return S_OK;
}

} // namespace tavello::dshow
