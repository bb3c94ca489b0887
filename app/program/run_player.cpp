#include "run_player.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "play_list_stores.h"
#include "single_instance.h"
#include "system_info_file.h"
#include "update_server_option.h"

#include "class_factory.h"
#include "device_change_notice.h"
#include "device_change_source.h"
#include "offscreen_screen.h"
#include "receiver/receiver_startup.h"
#include "rx_controller.h"
#include "session_end_watcher.h"
#include "stick/app/tuner.h"
#include "stick/link/usb_link.h"
#include "vendor_filters.h"
#include "virtual_usb_backend.h"

#include <QDebug>
#include <QIcon>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace tavello;

// What the main window stands for until it exists: the window, the
// controller's registrations with the receiver part and the device-change
// notice that makes the receiver look for the stick.
struct UserInterface {
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<desktop::DeviceChangeSource> deviceChanges;
};

// Receiver callbacks may come until the process ends: the controller is
// never destroyed.
rx::ConsoleController g_controller;

void CheckStick() {
    UsbEvent_SendMsg(USB_EVENT_CMD_CHECK_DEVICE);
}

// The receiver start-up's registration step, once the event bus exists:
// the window is built and shown, the callbacks are registered, and from
// then on a stick plugged in is noticed.
void BuildUserInterface(void *context) {
    auto *ui = static_cast<UserInterface *>(context);
    ui->window = std::make_unique<QMainWindow>();
    ui->window->setWindowIcon(QIcon(QStringLiteral(":/Resources/playerlogo.ico")));
    ui->window->setWindowTitle(QStringLiteral("Tavello TV Player (v%1)")
                                   .arg(KvPlayerManager::GetInstance()->GetPlayerVersion()));
    ui->window->show();
    rx::ConsoleController::registerCallbacks(&g_controller);
    desktop::setDeviceChangeSink(CheckStick);
    ui->deviceChanges = desktop::startDeviceChangeSource();
}

// Receiver tasks still run: the process ends without running static
// destructors under them.
[[noreturn]] void EndProcess() {
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::quick_exit(0);
}

} // namespace

int RunPlayer(int argc, char **argv) {
    auto *application = new GlobalApplication(argc, argv);
    skingen::KeepOffscreenScreen();
    if (!CheckSingleInstance(QStringLiteral("Tavello TV Player"))) {
        qDebug("Application already running");
        delete application;
        return -1;
    }

    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->Init();
    ApplyUpdateServerOption(argc, argv, *manager);
    application->setStyleSheet(ApplicationStyleSheet(*manager));
    WriteSystemInfo(manager->GetSystemManufacturer(), manager->GetSystemProductName(),
                    manager->GetDataPath() + QStringLiteral("SystemInfo.txt"));
    CreatePlayListDataBases();

    UserInterface ui;
    auto sessionEnd = std::make_unique<desktop::SessionEndWatcher>([&ui] {
        if (ui.window) {
            ui.window->close();
        }
    });
    vstick::registerVirtualUsbBackend();
    DS_RegisterVendorFilters();
    Receiver_Start(BuildUserInterface, &ui, 0);

    application->exec();
    sessionEnd.reset();

    KvPlayerManager::ReleaseInstance();
    TUNER_SendCmd(TUNER_CMD_STANDBY, nullptr, 0);
    CoUninitialize();
    ui.window.reset();
    ui.deviceChanges.reset();
    delete application;
    ReleaseSingleInstance();
    EndProcess();
}
