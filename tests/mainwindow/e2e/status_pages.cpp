/*
 * Looks the pages up among the player window's child widgets on each call, so a result holds only
 * for that moment.
 */
#include "status_pages.h"

#include "player_harness.h"

#include "overlays/player/no_signal_layer.h"
#include "start/layer.h"

namespace tavello::test {

namespace {

Layer *ShownPage(int mode) {
    for (Layer *layer : PlayerHarness::Window().findChildren<Layer *>()) {
        // The mode alone is not enough: a hidden layer in that mode is passed over.
        if (layer->isVisible() && layer->GetMode() == mode) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

Layer *ShownNoStickPage() {
    return ShownPage(Layer::kNoStick);
}

Layer *ShownNoSignalPage() {
    return ShownPage(Layer::kNoSignal);
}

NoSignalLayer &NoSignalOverlay() {
    return *PlayerHarness::Window().findChild<NoSignalLayer *>();
}

} // namespace tavello::test
