// The commands of the headless receiver: scan the band, list the services,
// switch to one, show the guide, and reset or unplug the virtual stick.
// Every wait is bounded; a command that gives up says what it waited for.
#ifndef TAVELLO_TOOLS_RX_COMMANDS_H
#define TAVELLO_TOOLS_RX_COMMANDS_H

#include "rx_controller.h"

#include <string>

namespace tavello::rx {

class Commands {
public:
    enum class Outcome { Done, Failed, Quit };

    explicit Commands(ConsoleController &controller) : controller_(controller) {}

    // Loads the newest saved channel list that can be read; newer folders
    // without one are reported.
    void loadStartChannelList();
    // Runs one command line.
    Outcome run(const std::string &line);
    // Waits for the stick's private application when it is not ready; false,
    // with a line naming what waited, when it did not come in time.
    bool waitForStick(const char *waiting);

private:
    bool scan();
    bool list();
    bool zap(const std::string &argument);
    bool guide();
    bool reset();
    bool unplug(const std::string &argument);
    void waitForSchedule();
    // Waits until the stick's private application is ready again after the
    // given number of event 7; false, with a line, when it did not come.
    bool stickBackAfter(const char *command, uint32_t readyBefore);

    ConsoleController &controller_;
    bool playing_ = false;
};

} // namespace tavello::rx

#endif
