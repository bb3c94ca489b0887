#include "run_player.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "play_list_stores.h"
#include "player_locations.h"
#include "single_instance.h"
#include "system_info_file.h"
#include "update_server_option.h"
#include "view_list_items.h"

#include "class_factory.h"
#include "device_change_notice.h"
#include "device_change_source.h"
#include "offscreen_screen_leak.h"
#include "receiver/receiver_startup.h"
#include "session_end_watcher.h"
#include "stick/app/tuner.h"
#include "stick/link/usb_link.h"
#include "vendor_filters.h"
#include "virtual_usb_backend.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#if defined(TAVELLO_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace tavello;

// What the start made and the shut-down ends: the application, the main
// window with the options it is built with, the device-change notice that
// makes the receiver look for the stick, and the end of the session.
struct RunningPlayer {
    GlobalApplication *application = nullptr;
    KvPlayer::Options windowOptions;
    std::unique_ptr<KvPlayer> window;
    std::unique_ptr<desktop::DeviceChangeSource> deviceChanges;
    std::unique_ptr<desktop::SessionEndWatcher> sessionEnd;
};

RunningPlayer g_player;

// The receiver start-up's registration step, once the event bus exists:
// the window is built (registering the controller's callbacks and taking
// the device-change notice) and shown, and from then on a stick plugged in
// is noticed.
void BuildUserInterface(void *context) {
    auto *player = static_cast<RunningPlayer *>(context);
    player->window = std::make_unique<KvPlayer>(player->windowOptions);
    player->window->show();
    player->deviceChanges = desktop::startDeviceChangeSource();
}

} // namespace

bool StartPlayer(int &argc, char **argv, const KvPlayer::Options &windowOptions,
                 const QString &applicationFolder) {
    if (std::string stickProblem; !vstick::registerVirtualUsbBackend(&stickProblem)) {
        std::fprintf(stderr, "tavello-tv-player: %s\n", stickProblem.c_str());
        return false;
    }
    g_player.application = new GlobalApplication(argc, argv);
    desktop::IgnoreOffscreenScreenLeak();
    if (!CheckSingleInstance(QStringLiteral("Tavello TV Player"))) {
        qDebug("Application already running");
        delete g_player.application;
        g_player.application = nullptr;
        return false;
    }
    // The list widgets' rows come from the views: registered before any
    // list is built.
    RegisterViewListItems();

    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    PlayerLocations locations = PlayerLocations::Standard();
    if (!applicationFolder.isEmpty()) {
        locations.applicationFolder = applicationFolder;
    }
    manager->Init(locations);
    ApplyUpdateServerOption(argc, argv, *manager);
    g_player.application->setStyleSheet(ApplicationStyleSheet(*manager));
    WriteSystemInfo(manager->GetSystemManufacturer(), manager->GetSystemProductName(),
                    manager->GetDataPath() + QStringLiteral("SystemInfo.txt"));
    CreatePlayListDataBases();

    g_player.windowOptions = windowOptions;
    g_player.sessionEnd = std::make_unique<desktop::SessionEndWatcher>([] {
        if (g_player.window) {
            g_player.window->close();
        }
    });
    DS_RegisterVendorFilters();
    Receiver_Start(BuildUserInterface, &g_player, 0);
    return true;
}

KvPlayer *PlayerWindow() {
    return g_player.window.get();
}

void StopPlayer() {
    g_player.sessionEnd.reset();
    KvPlayerManager::ReleaseInstance();
    TUNER_SendCmd(TUNER_CMD_STANDBY, nullptr, 0);
    CoUninitialize();
    // After the settings were saved: they still read the play-list stores
    // that the window frees.
    g_player.window.reset();
    g_player.deviceChanges.reset();
    delete g_player.application;
    g_player.application = nullptr;
    ReleaseSingleInstance();
}

void EndPlayerProcess(int exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(TAVELLO_LEAK_CHECKS)
    __lsan_do_leak_check();
#endif
    std::quick_exit(exitCode);
}

int RunPlayer(int argc, char **argv) {
    if (!StartPlayer(argc, argv, KvPlayer::Options())) {
        return -1;
    }
    QApplication::exec();
    StopPlayer();
    EndPlayerProcess(0);
}
