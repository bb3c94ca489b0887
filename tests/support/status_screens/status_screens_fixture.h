// What the tests of the status screens share: the settings singleton on
// folders of the test with the skin's style sheets applied, the display
// language English, and waiting for the deferred page switches.
#ifndef TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_FIXTURE_H
#define TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_FIXTURE_H

#include "application_style_sheet.h"
#include "channel_list_index.h"
#include "player_fixture.h"
#include "start/layer.h"
#include "start/load_channel_list_view.h"
#include "start/page_switch_worker.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTest>

namespace tavello::test {

class StatusLayerFixture {
public:
    StatusLayerFixture() {
        KvPlayerManager *manager = player.Init();
        manager->SetOsdLanguage(KvPlayerManager::kEnglish);
        qApp->setStyleSheet(ApplicationStyleSheet(*manager));
    }
    ~StatusLayerFixture() {
        FreeChnanelListDataBase();
        qApp->setStyleSheet(QString());
    }

    PlayerFixture player;
};

// Runs the event loop until every page-switch worker has run, has been
// handled and has deleted itself; false when that takes longer than the
// guard against a hang.
inline bool WaitForPageSwitches(int guardMs = 5000) {
    return QTest::qWaitFor([] { return PageSwitchWorker::LiveCount() == 0; }, guardMs);
}

// The stretch factors of a box layout's items, in order.
inline QList<int> Stretches(const QBoxLayout *layout) {
    QList<int> stretches;
    for (int index = 0; index < layout->count(); ++index) {
        stretches << layout->stretch(index);
    }
    return stretches;
}

// A status layer of a test function's own, with the fixture around it.
struct LayerRig {
    // Shows the layer at the size in the mode, once the page is switched.
    bool ShowAt(const QSize &size, int mode) {
        layer.resize(size);
        layer.SetMode(mode);
        layer.show();
        return QTest::qWaitForWindowExposed(&layer) && WaitForPageSwitches();
    }

    StatusLayerFixture fixture;
    Layer layer;
    LoadChannelListView *chooser = layer.findChild<LoadChannelListView *>();
};

} // namespace tavello::test

#endif
