// The commands of the headless receiver: scan the band, list the services,
// switch to one, show the guide.
#ifndef TAVELLO_TOOLS_RX_COMMANDS_H
#define TAVELLO_TOOLS_RX_COMMANDS_H

#include "rx_controller.h"

#include <string>

namespace tavello::rx {

class Commands {
public:
    explicit Commands(ConsoleController &controller) : controller_(controller) {}

    // Loads the newest saved channel list, as the start screen does.
    void loadNewestChannelList();
    // Runs one command line; false for "quit".
    bool run(const std::string &line);

private:
    void scan();
    void list();
    void zap(const std::string &argument);
    void guide();
    void waitForSchedule();

    ConsoleController &controller_;
    bool playing_ = false;
};

} // namespace tavello::rx

#endif
