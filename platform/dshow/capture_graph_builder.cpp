// The capture graph builder: holds the graph it was given.
#include "capture_graph_builder.h"
#include "com_object.h"
#include "com_ptr.h"

namespace tavello::dshow {
namespace {

// Keeps one counted graph reference: SetFiltergraph swaps it in, GetFiltergraph hands out a
// further one, and destroying the builder releases its own. The class is local here, so objects
// come from the creator function below.
class CCaptureGraphBuilder : public CUnknown, public ICaptureGraphBuilder2 {
public:
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override {
        if (riid == IID_ICaptureGraphBuilder2) {
            return GetInterface(static_cast<ICaptureGraphBuilder2 *>(this), ppv);
        }
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT SetFiltergraph(IGraphBuilder *graph) override {
        if (graph == nullptr) {
            return E_POINTER;
        }
        // The new reference is taken before the old one is released, so setting the same graph
        // again cannot destroy it.
        m_graph = ComPtr<IGraphBuilder>(graph);
        return S_OK;
    }

    HRESULT GetFiltergraph(IGraphBuilder **graph) override {
        if (graph == nullptr) {
            return E_POINTER;
        }
        *graph = ComPtr<IGraphBuilder>(m_graph).Detach();
        // Null until SetFiltergraph has succeeded; otherwise the caller owns the reference and
        // must release it.
        return *graph != nullptr ? S_OK : E_UNEXPECTED;
    }

protected:
    IUnknown *GetOwnUnknown() override { return static_cast<ICaptureGraphBuilder2 *>(this); }

private:
    ComPtr<IGraphBuilder> m_graph;
};

} // namespace

HRESULT CreateCaptureGraphBuilder(REFIID riid, void **ppv) {
    return CreateComObject<CCaptureGraphBuilder>(riid, ppv);
}

} // namespace tavello::dshow
