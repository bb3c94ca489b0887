// The data folder of the receiver part, handed over as the player does it:
// the folder text ending in "/" to the runtime, the database folder
// "SqliteDateBase/" inside it (created when missing) to the database file.
#ifndef TAVELLO_TOOLS_RX_DATA_FOLDER_H
#define TAVELLO_TOOLS_RX_DATA_FOLDER_H

#include <string>

namespace tavello::rx {

// The folder given, or the per-user default when empty; false when it
// cannot be created.
bool installDataFolder(const std::string &folder);
// The installed folder, ending in "/".
const std::string &dataFolder();

} // namespace tavello::rx

#endif
