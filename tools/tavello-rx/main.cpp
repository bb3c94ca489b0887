// tavello-rx: the receiver part without the player's window. Starts the
// receiver as the player does (with the virtual stick when
// TAVELLO_VIRTUAL_STICK names its configuration), prints one line per event
// and runs the commands given as arguments, or one per line from standard
// input: scan, list, zap <n>, guide, reset, unplug [ms], quit. The exit
// status is 1 when a command failed or gave up waiting, or at once when the
// virtual stick's configuration cannot be used.
#include "rx_commands.h"
#include "rx_console.h"
#include "rx_controller.h"
#include "rx_data_folder.h"

#include "device_change_notice.h"
#include "device_change_source.h"
#include "receiver/receiver_startup.h"
#include "resume_watcher.h"
#include "runtime/event.h"
#include "stick/app/tuner.h"
#include "stick/link/usb_link.h"
#include "vendor_filters.h"
#include "virtual_usb_backend.h"

#include <QCoreApplication>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavello;
using namespace std::chrono_literals;

// Time for the standby command to reach the stick before the process ends.
constexpr auto kStandbyGrace = 300ms;

struct Options {
    std::string dataFolder;
    std::vector<std::string> commands;
    bool traces = false;
    bool valid = true;
};

Options parseOptions(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--data" && i + 1 < argc) {
            options.dataFolder = argv[++i];
        } else if (word == "--trace") {
            options.traces = true;
        } else if (word == "zap" && i + 1 < argc) {
            options.commands.push_back(word + " " + argv[++i]);
        } else if (word == "unplug" && i + 1 < argc && std::isdigit(argv[i + 1][0])) {
            options.commands.push_back(word + " " + argv[++i]);
        } else if (word.rfind("--", 0) == 0) {
            options.valid = false;
        } else {
            options.commands.push_back(word);
        }
    }
    return options;
}

// What the main window does on the platform's device-change notice.
void checkStick() {
    UsbEvent_SendMsg(USB_EVENT_CMD_CHECK_DEVICE);
}

// And at the end of a system sleep.
void resetStickAfterResume() {
    UsbEvent_SendMsg(USB_EVENT_CMD_RESET);
}

std::unique_ptr<desktop::DeviceChangeSource> g_deviceChanges;
std::unique_ptr<desktop::ResumeWatcher> g_resumes;

// The controller's registrations, and the window's device-change notice
// from here on: a stick plugged in while the receiver starts is not missed.
void registerUserInterface(void *context) {
    rx::ConsoleController::registerCallbacks(context);
    desktop::setDeviceChangeSink(checkStick);
    g_deviceChanges = desktop::startDeviceChangeSource();
    g_resumes = std::make_unique<desktop::ResumeWatcher>(resetStickAfterResume);
}

// Receiver tasks are never stopped: the process ends them.
[[noreturn]] void leave(int code) {
    TUNER_SendMsg(TUNER_CMD_STANDBY, nullptr, 0);
    std::this_thread::sleep_for(kStandbyGrace);
    std::fflush(stdout);
    _exit(code);
}

} // namespace

int main(int argc, char **argv) {
    const Options options = parseOptions(argc, argv);
    if (!options.valid) {
        std::fprintf(
            stderr,
            "usage: tavello-rx [--data DIR] [--trace] [scan] [list] [zap N] [guide] [reset] "
            "[unplug [MS]] [quit]\n");
        return 2;
    }
    if (std::string stickProblem; !vstick::registerVirtualUsbBackend(&stickProblem)) {
        std::fprintf(stderr, "tavello-rx: %s\n", stickProblem.c_str());
        return 1;
    }
    if (!rx::installDataFolder(options.dataFolder)) {
        std::fprintf(stderr, "tavello-rx: cannot create the data folder\n");
        return 1;
    }
    rx::takeConsole(options.traces);
    // The resume watcher's thread needs an application object; the main
    // thread runs no event loop.
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};
    static QCoreApplication application(qtArgc, qtArgv);
    DS_RegisterVendorFilters();
    static rx::ConsoleController controller;
    Receiver_Start(registerUserInterface, &controller, 0);
    rx::Commands commands(controller);
    commands.loadStartChannelList();
    // Commands that need the stick wait for it again themselves.
    commands.waitForStick("start");
    bool failed = false;
    auto runs = [&](const std::string &command) {
        const rx::Commands::Outcome outcome = commands.run(command);
        failed = failed || outcome == rx::Commands::Outcome::Failed;
        return outcome != rx::Commands::Outcome::Quit;
    };
    if (!options.commands.empty()) {
        for (const std::string &command : options.commands) {
            if (!runs(command)) {
                break;
            }
        }
        leave(failed ? 1 : 0);
    }
    std::string line;
    while (std::getline(std::cin, line) && runs(line)) {
    }
    leave(failed ? 1 : 0);
}
