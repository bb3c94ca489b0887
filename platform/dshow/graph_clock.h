// The graph manager's own reference clock: the monotonic system time.
#ifndef TAVELLO_DSHOW_GRAPH_CLOCK_H
#define TAVELLO_DSHOW_GRAPH_CLOCK_H

#include "com_object.h"
#include "filter_interfaces.h"

namespace tavello::dshow {

class CGraphClock : public CUnknown, public IReferenceClock {
public:
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;
    HRESULT GetTime(REFERENCE_TIME *time) override;

    // A new clock, referenced.
    static HRESULT Create(IReferenceClock **clock);

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<IReferenceClock *>(this); }
};

} // namespace tavello::dshow

#endif
