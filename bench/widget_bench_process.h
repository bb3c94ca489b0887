// The process of a benchmark that builds widgets: the offscreen platform
// unless another is set, and the settings singleton on a run folder of its
// own over the application folder the build filled (fonts, style sheets, skin).
#ifndef TAVELLO_BENCH_WIDGET_BENCH_PROCESS_H
#define TAVELLO_BENCH_WIDGET_BENCH_PROCESS_H

#include "global_application.h"
#include "kv_player_manager.h"
#include "player_locations.h"

#include <QTemporaryDir>

// The process of a widget benchmark: the platform chosen, the application
// object and the settings singleton, which goes with the object.
class WidgetBenchProcess {
public:
    WidgetBenchProcess(int &argc, char **argv)
        : platformChosen_(ChoosePlatform()), application_(argc, argv) {
        const PlayerLocations locations =
            PlayerLocations::InRunFolder(runFolder_.path(), QStringLiteral(TAVELLO_APP_DIR));
        KvPlayerManager::GetInstance()->Init(locations);
    }
    ~WidgetBenchProcess() { KvPlayerManager::ReleaseInstance(); }
    WidgetBenchProcess(const WidgetBenchProcess &) = delete;
    WidgetBenchProcess &operator=(const WidgetBenchProcess &) = delete;

private:
    static bool ChoosePlatform() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return true;
    }

    bool platformChosen_;
    GlobalApplication application_;
    QTemporaryDir runFolder_;
};

#endif
