#include "rx_commands.h"

#include "rx_channel_folders.h"
#include "rx_console.h"
#include "rx_data_folder.h"
#include "rx_guide.h"

#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/search.h"
#include "si/zapper.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace tavello::rx {

namespace {

using namespace std::chrono_literals;

// How long a switch may take to report its outcome and the stream languages.
constexpr auto kSwitchWait = 20s;
constexpr auto kStreamInfoWait = 10s;
// The schedule of the playing multiplex is collected while its sections go
// round (a cycle of the demo band takes about ten seconds): the guide counts
// it as complete once no new events came for kScheduleQuiet, and gives up
// waiting after kScheduleWait (a multiplex without a schedule).
constexpr auto kScheduleQuiet = 3s;
constexpr auto kScheduleWait = 40s;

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

void postFolder(uint32_t command, const std::string &folder) {
    SEARCH_SendCmd(command, folder.data(), static_cast<int>(folder.size()));
}

} // namespace

void Commands::loadNewestChannelList() {
    const std::string folder = newestChannelListFolder(dataFolder());
    if (!folder.empty()) {
        printLine("loading channel list %s", folder.c_str());
        postFolder(SEARCH_CMD_LOAD_CHANNEL_LIST, folder);
    }
}

bool Commands::run(const std::string &line) {
    std::istringstream words(line);
    std::string command;
    std::string argument;
    words >> command >> argument;
    if (command == "scan") {
        scan();
    } else if (command == "list") {
        list();
    } else if (command == "zap") {
        zap(argument);
    } else if (command == "guide") {
        guide();
    } else if (command == "quit") {
        return false;
    } else if (!command.empty()) {
        printLine("unknown command \"%s\" (scan, list, zap <n>, guide, quit)", command.c_str());
    }
    return true;
}

// Waits for the scan's last record without limit: a band scan takes as long
// as the band takes. A scan that stops abnormally (event 1) saves nothing.
void Commands::scan() {
    const std::map<uint32_t, uint32_t> since = {
        {ConsoleController::kScanComplete, controller_.count(ConsoleController::kScanComplete)},
        {EVENT_SEARCH_FINISHED, controller_.count(EVENT_SEARCH_FINISHED)}};
    SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    int came = -1;
    while (came < 0) {
        came = controller_.waitForAny(since, std::chrono::hours(1));
    }
    if (came != static_cast<int>(ConsoleController::kScanComplete)) {
        printLine("scan stopped, list not saved");
        return;
    }
    const std::string folder = newChannelListFolder(dataFolder());
    if (folder.empty()) {
        printLine("cannot create a channel-list folder in %s", dataFolder().c_str());
        return;
    }
    printLine("saving channel list %s", folder.c_str());
    postFolder(SEARCH_CMD_SAVE_CHANNEL_LIST, folder);
}

void Commands::list() {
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
}

void Commands::zap(const std::string &argument) {
    const std::vector<dvb_service_t> services = listedServices();
    const size_t number = std::strtoul(argument.c_str(), nullptr, 10);
    if (number == 0 || number > services.size()) {
        printLine("zap: no service %s (1 to %zu)", argument.c_str(), services.size());
        return;
    }
    const std::map<uint32_t, uint32_t> outcome = {
        {EVENT_SERVICE_PLAYING, controller_.count(EVENT_SERVICE_PLAYING)},
        {EVENT_SERVICE_NOT_IN_LIST, controller_.count(EVENT_SERVICE_NOT_IN_LIST)},
        {EVENT_SERVICE_NOT_IN_TS, controller_.count(EVENT_SERVICE_NOT_IN_TS)}};
    const std::map<uint32_t, uint32_t> streams = {
        {EVENT_ES_MORE_INFO, controller_.count(EVENT_ES_MORE_INFO)}};
    const ServiceKey key = services[number - 1].m_stService;
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
    playing_ = controller_.waitForAny(outcome, kSwitchWait) == EVENT_SERVICE_PLAYING;
    if (playing_) {
        controller_.waitForAny(streams, kStreamInfoWait);
    }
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

void Commands::guide() {
    if (playing_) {
        waitForSchedule();
    }
    const std::vector<dvb_service_t> services = listedServices();
    for (size_t i = 0; i < services.size(); ++i) {
        printGuide(static_cast<uint32_t>(i + 1), services[i]);
    }
}

} // namespace tavello::rx
