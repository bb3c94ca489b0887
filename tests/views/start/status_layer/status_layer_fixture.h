// What the status layer's tests share: the settings singleton on folders of
// the test with the skin's style sheets applied, the display language
// English, and waiting for the deferred page switches.
#ifndef TAVELLO_TESTS_VIEWS_START_STATUS_LAYER_FIXTURE_H
#define TAVELLO_TESTS_VIEWS_START_STATUS_LAYER_FIXTURE_H

#include "application_style_sheet.h"
#include "channel_list_index.h"
#include "player_fixture.h"
#include "start/page_switch_worker.h"

#include <QApplication>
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
// handled and has deleted itself.
inline bool WaitForPageSwitches() {
    return QTest::qWaitFor([] { return PageSwitchWorker::LiveCount() == 0; }, 5000);
}

} // namespace tavello::test

#endif
