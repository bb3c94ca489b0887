// main() of the benchmarks that build widgets: the offscreen platform unless
// another is set, and the settings singleton on a run folder of its own over
// the application folder the build filled (fonts, style sheets, skin).
#ifndef TAVELLO_BENCH_WIDGET_BENCH_MAIN_H
#define TAVELLO_BENCH_WIDGET_BENCH_MAIN_H

#include "kv_player_manager.h"
#include "player_locations.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

// prepare, when given, runs once the settings singleton stands.
inline int RunWidgetBenchmarks(int argc, char **argv, void (*prepare)() = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QTemporaryDir runFolder;
    const PlayerLocations locations =
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR));
    KvPlayerManager::GetInstance()->Init(locations);
    if (prepare) {
        prepare();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    KvPlayerManager::ReleaseInstance();
    return 0;
}

#endif
