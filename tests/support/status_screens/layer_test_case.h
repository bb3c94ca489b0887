// The base of the status layer's test classes: each test function gets a
// layer of its own (LayerRig), made in init and destroyed in cleanup once
// its page switches are done.
#ifndef TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_LAYER_TEST_CASE_H
#define TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_LAYER_TEST_CASE_H

#include "status_screens_fixture.h"

#include <QObject>

#include <memory>

namespace tavello::test {

class LayerTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<LayerRig> rig_;
    Layer *layer_ = nullptr;
    LoadChannelListView *chooser_ = nullptr;

private slots:
    void init();
    void cleanup();
};

} // namespace tavello::test

#endif
