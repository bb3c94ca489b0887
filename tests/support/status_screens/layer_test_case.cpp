/*
 * Hands each test function a new rig; cleanup() destroys it before waiting for page switches.
 */
#include "layer_test_case.h"

namespace tavello::test {

void LayerTestCase::init() {
    rig_ = std::make_unique<LayerRig>();
    layer_ = &rig_->layer;
    chooser_ = rig_->chooser;
}

void LayerTestCase::cleanup() {
    rig_.reset();
    QVERIFY(WaitForPageSwitches());
}

} // namespace tavello::test
