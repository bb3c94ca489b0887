#include "rx_commands.h"

#include "rx_channel_folders.h"
#include "rx_console.h"
#include "rx_data_folder.h"
#include "rx_guide.h"

#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/channel_list_folders.h"
#include "si/search.h"
#include "si/zapper.h"
#include "virtual_usb_backend.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace tavello::rx {

namespace {

using namespace std::chrono_literals;

// How long a command waits for the stick's private application.
constexpr auto kStickWait = 20s;
// How long a switch may take to report its outcome and the stream languages.
constexpr auto kSwitchWait = 20s;
constexpr auto kStreamInfoWait = 10s;
// A scan reports every frequency it locks; one that reports nothing for so
// long has stopped.
constexpr auto kScanQuiet = 60s;
// The schedule of the playing multiplex is collected while its sections go
// round (a cycle of the demo band takes about ten seconds): the guide counts
// it as complete once no new events came for kScheduleQuiet, and gives up
// waiting after kScheduleWait (a multiplex without a schedule).
constexpr auto kScheduleQuiet = 3s;
constexpr auto kScheduleWait = 40s;
// How long a scan's list may take to be saved, and how often the scan looks
// for it (the search task sends no event when a save ends).
constexpr auto kSaveWait = 20s;
constexpr auto kSaveLook = 10ms;
// How long the start waits for the saved list to be loaded.
constexpr auto kListLoadWait = 20s;
// How long an unplugged virtual stick stays out unless the command says.
constexpr auto kUnpluggedFor = 1000ms;

long secondsOf(std::chrono::milliseconds wait) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
}

void postFolder(uint32_t command, const std::string &folder) {
    SEARCH_SendCmd(command, folder.data(), static_cast<int>(folder.size()));
}

} // namespace

std::vector<dvb_service_t> listedServices() {
    std::vector<dvb_service_t> services(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL));
    for (uint16_t i = 0; i < services.size(); ++i) {
        if (CHANNEL_GetNextServiceInfoFromList(&services[i], i) != 0) {
            services.resize(i);
            break;
        }
    }
    return services;
}

// The commands after it work on the loaded list: the load is waited for.
void Commands::loadStartChannelList() {
    const std::string folder = startChannelListFolder(dataFolder());
    if (folder.empty()) {
        return;
    }
    printLine("loading channel list %s", folder.c_str());
    const std::map<uint32_t, uint32_t> loaded = {
        {EVENT_CHANNEL_LIST_LOADED, controller_.count(EVENT_CHANNEL_LIST_LOADED)}};
    postFolder(SEARCH_CMD_LOAD_CHANNEL_LIST, folder);
    if (controller_.waitForAny(loaded, kListLoadWait) < 0) {
        printLine("start: channel list not loaded after %ld s (waited for event 11)",
                  secondsOf(kListLoadWait));
    }
}

Commands::Outcome Commands::run(const std::string &line) {
    std::istringstream words(line);
    std::string command;
    std::string argument;
    words >> command >> argument;
    bool done = true;
    if (command == "scan") {
        done = scan();
    } else if (command == "list") {
        done = list();
    } else if (command == "zap") {
        done = zap(argument);
    } else if (command == "guide") {
        done = guide();
    } else if (command == "reset") {
        done = reset();
    } else if (command == "unplug") {
        done = unplug(argument);
    } else if (command == "quit") {
        return Outcome::Quit;
    } else if (!command.empty()) {
        printLine("unknown command \"%s\" (scan, list, zap <n>, guide, reset, unplug [ms], quit)",
                  command.c_str());
        done = false;
    }
    return done ? Outcome::Done : Outcome::Failed;
}

bool Commands::waitForStick(const char *waiting) {
    if (controller_.stickReady() || controller_.waitForStickReady(kStickWait)) {
        return true;
    }
    printLine("%s: no stick ready after %ld s (waited for event 7)", waiting,
              secondsOf(kStickWait));
    return false;
}

bool Commands::stickBackAfter(const char *command, uint32_t readyBefore) {
    if (controller_.waitForAny({{EVENT_STICK_READY, readyBefore}}, kStickWait) >= 0) {
        return true;
    }
    printLine("%s: no stick ready again after %ld s (waited for event 7)", command,
              secondsOf(kStickWait));
    return false;
}

// A band scan reports each frequency it locks; it is given up when it
// reports nothing for kScanQuiet. A scan that stops abnormally (event 1)
// saves nothing.
bool Commands::scan() {
    if (!waitForStick("scan")) {
        return false;
    }
    const uint32_t complete = ConsoleController::kScanComplete;
    std::map<uint32_t, uint32_t> since = {
        {complete, controller_.count(complete)},
        {EVENT_SEARCH_FINISHED, controller_.count(EVENT_SEARCH_FINISHED)},
        {EVENT_SEARCH_PROGRESS, controller_.count(EVENT_SEARCH_PROGRESS)}};
    SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    int came = EVENT_SEARCH_PROGRESS;
    while (came == EVENT_SEARCH_PROGRESS) {
        since[EVENT_SEARCH_PROGRESS] = controller_.count(EVENT_SEARCH_PROGRESS);
        came = controller_.waitForAny(since, kScanQuiet);
        if (came < 0) {
            printLine("scan: no progress for %ld s (waited for event 0 or 1)",
                      secondsOf(kScanQuiet));
            return false;
        }
    }
    if (came != static_cast<int>(complete)) {
        printLine("scan stopped, list not saved");
        return false;
    }
    const std::string folder = newChannelListFolder(dataFolder());
    if (folder.empty()) {
        printLine("cannot create a channel-list folder in %s", dataFolder().c_str());
        return false;
    }
    printLine("saving channel list %s", folder.c_str());
    postFolder(SEARCH_CMD_SAVE_CHANNEL_LIST, folder);
    // The process may end right after the command: the scan is done once
    // its list is whole in the folder.
    const std::string file = folder + CHANNEL_FILE_NAME;
    const auto giveUp = std::chrono::steady_clock::now() + kSaveWait;
    std::error_code error;
    while (!std::filesystem::exists(file, error)) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            printLine("scan: channel list not saved within %ld s", secondsOf(kSaveWait));
            return false;
        }
        std::this_thread::sleep_for(kSaveLook);
    }
    return true;
}

bool Commands::list() {
    const std::vector<dvb_service_t> services = listedServices();
    printLine("services %zu", services.size());
    for (size_t i = 0; i < services.size(); ++i) {
        const dvb_service_t &service = services[i];
        const ServiceKey &key = service.m_stService;
        const std::string name(reinterpret_cast<const char *>(service.m_pbServiceName),
                               service.m_bSerNameLen);
        printLine("%zu lcn %u \"%s\" frequency %u plp %u key %u/%u/%u type %u", i + 1,
                  service.m_dwLcn, name.c_str(), key.m_dwFrqn, service.m_bPlpId, key.m_dwNetId,
                  key.m_dwTsId, key.m_dwServiceId, key.m_bTunerType);
    }
    return true;
}

// A switch ends in event 10 (playing), 8 (not in the list) or 9 (not in
// the stream); only the first is a success.
bool Commands::zap(const std::string &argument) {
    const std::vector<dvb_service_t> services = listedServices();
    const size_t number = std::strtoul(argument.c_str(), nullptr, 10);
    if (number == 0 || number > services.size()) {
        printLine("zap: no service %s (1 to %zu)", argument.c_str(), services.size());
        return false;
    }
    if (!waitForStick("zap")) {
        return false;
    }
    const std::map<uint32_t, uint32_t> outcome = {
        {EVENT_SERVICE_PLAYING, controller_.count(EVENT_SERVICE_PLAYING)},
        {EVENT_SERVICE_NOT_IN_LIST, controller_.count(EVENT_SERVICE_NOT_IN_LIST)},
        {EVENT_SERVICE_NOT_IN_TS, controller_.count(EVENT_SERVICE_NOT_IN_TS)}};
    const std::map<uint32_t, uint32_t> streams = {
        {EVENT_ES_MORE_INFO, controller_.count(EVENT_ES_MORE_INFO)}};
    const ServiceKey key = services[number - 1].m_stService;
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
    const int came = controller_.waitForAny(outcome, kSwitchWait);
    playing_ = came == EVENT_SERVICE_PLAYING;
    if (came < 0) {
        printLine("zap %zu: no answer within %ld s (waited for event 10, 8 or 9)", number,
                  secondsOf(kSwitchWait));
        return false;
    }
    if (!playing_) {
        return false;
    }
    if (controller_.waitForAny(streams, kStreamInfoWait) < 0) {
        printLine("zap %zu: no stream information within %ld s (waited for event 12)", number,
                  secondsOf(kStreamInfoWait));
        return false;
    }
    return true;
}

void Commands::waitForSchedule() {
    const auto giveUp = std::chrono::steady_clock::now() + kScheduleWait;
    const uint32_t id = ConsoleController::kGuideChange;
    while (controller_.waitForAny({{id, controller_.count(id)}}, kScheduleQuiet) >= 0) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            printLine("guide: schedule still arriving, showing what came");
            return;
        }
    }
}

bool Commands::guide() {
    if (playing_) {
        waitForSchedule();
    }
    const std::vector<dvb_service_t> services = listedServices();
    for (size_t i = 0; i < services.size(); ++i) {
        printGuide(static_cast<uint32_t>(i + 1), services[i]);
    }
    return true;
}

// The stick's USB reset: it vanishes for the time its configuration gives
// and comes back; the command returns once its application is ready again.
bool Commands::reset() {
    vstick::VirtualStickDevice *stick = vstick::virtualStickInUse();
    if (stick == nullptr) {
        printLine("reset: only the virtual stick can be reset from here");
        return false;
    }
    const uint32_t readyBefore = controller_.count(EVENT_STICK_READY);
    playing_ = false;
    stick->reset();
    return stickBackAfter("reset", readyBefore);
}

// Pulls the virtual stick out, plugs it in again after the given
// milliseconds and returns once its application is ready again.
bool Commands::unplug(const std::string &argument) {
    vstick::VirtualStickDevice *stick = vstick::virtualStickInUse();
    if (stick == nullptr) {
        printLine("unplug: only the virtual stick can be unplugged from here");
        return false;
    }
    const auto away = argument.empty()
                          ? kUnpluggedFor
                          : std::chrono::milliseconds(std::strtoul(argument.c_str(), nullptr, 10));
    const uint32_t readyBefore = controller_.count(EVENT_STICK_READY);
    playing_ = false;
    stick->unplug();
    std::this_thread::sleep_for(away);
    stick->plug();
    return stickBackAfter("unplug", readyBefore);
}

} // namespace tavello::rx
