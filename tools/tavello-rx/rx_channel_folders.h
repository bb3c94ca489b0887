// The saved channel lists: one folder each below "ChannelList/" of the data
// folder, named by the date and time of the scan.
#ifndef TAVELLO_TOOLS_RX_CHANNEL_FOLDERS_H
#define TAVELLO_TOOLS_RX_CHANNEL_FOLDERS_H

#include <string>

namespace tavello::rx {

// The folder of the list to load at start (text ending in "/"): the
// newest one that holds a readable list; empty when there is none.
std::string startChannelListFolder(const std::string &dataFolder);
// Creates a folder for a list saved now; empty when it cannot be made.
std::string newChannelListFolder(const std::string &dataFolder);

} // namespace tavello::rx

#endif
