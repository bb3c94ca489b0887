// main() of the benchmarks that time views in rounds of their own (not
// through the benchmark library): the offscreen platform unless another is
// set, the settings singleton on a run folder of its own over the
// application folder the build filled, and the receiver heap.
#ifndef TAVELLO_BENCH_VIEW_BENCH_MAIN_H
#define TAVELLO_BENCH_VIEW_BENCH_MAIN_H

#include "kv_player_manager.h"
#include "player_locations.h"

#include "runtime/sm.h"

#include <QApplication>
#include <QTemporaryDir>

inline int RunViewBench(int argc, char **argv, void (*measure)()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QTemporaryDir runFolder;
    const PlayerLocations locations =
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR));
    KvPlayerManager::GetInstance()->Init(locations);
    SM_Init();
    measure();
    KvPlayerManager::ReleaseInstance();
    return 0;
}

#endif
