#include "status_pages.h"

#include "player_harness.h"

#include "overlays/no_signal_layer.h"
#include "start/layer.h"

namespace tavello::test {

Layer *ShownNoStickPage() {
    for (Layer *layer : PlayerHarness::Window().findChildren<Layer *>()) {
        if (layer->isVisible() && layer->GetMode() == Layer::kNoStick) {
            return layer;
        }
    }
    return nullptr;
}

NoSignalLayer &NoSignalOverlay() {
    return *PlayerHarness::Window().findChild<NoSignalLayer *>();
}

} // namespace tavello::test
