// The application of a widget benchmark with a main of its own: the
// offscreen platform unless another is set, and the settings singleton on a
// run folder of its own over the application folder the build filled.
#ifndef TAVELLO_BENCH_WIDGET_BENCH_APP_H
#define TAVELLO_BENCH_WIDGET_BENCH_APP_H

#include "kv_player_manager.h"
#include "player_locations.h"

#include <QApplication>
#include <QTemporaryDir>

class WidgetBenchApp {
public:
    WidgetBenchApp(int &argc, char **argv) : m_platform(PickPlatform()), m_application(argc, argv) {
        KvPlayerManager::GetInstance()->Init(
            PlayerLocations::InRunFolder(m_runFolder.path(), QStringLiteral(TAVELLO_APP_DIR)));
    }
    ~WidgetBenchApp() { KvPlayerManager::ReleaseInstance(); }
    WidgetBenchApp(const WidgetBenchApp &) = delete;
    WidgetBenchApp &operator=(const WidgetBenchApp &) = delete;

private:
    static bool PickPlatform() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return true;
    }

    bool m_platform;
    QApplication m_application;
    QTemporaryDir m_runFolder;
};

#endif
