/*
 * Creates the account's folders and then points the process environment at them, replacing values
 * already set.
 */
#include "player_account.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace tavello::test {

void UsePlayerAccount(const std::string &account) {
    // create_directory makes a single level, so the account's folder must exist beforehand; a
    // subfolder that is already there is no error.
    for (const char *folder : {"home", "data", "config", "cache", "tmp"}) {
        std::filesystem::create_directory(account + "/" + folder);
    }
    mkdir((account + "/runtime").c_str(), 0700);
    setenv("HOME", (account + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (account + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (account + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (account + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (account + "/runtime").c_str(), 1);
    setenv("TMPDIR", (account + "/tmp").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
}

} // namespace tavello::test
