// A user account of its own for runs of the player in tests and
// benchmarks: its folders below one folder, and this process's environment
// pointed at them, so that the player and the children started later find
// their settings, data and temporary files there and nowhere else.
#ifndef TAVELLO_TESTS_SUPPORT_PLAYER_ACCOUNT_H
#define TAVELLO_TESTS_SUPPORT_PLAYER_ACCOUNT_H

#include <string>

namespace tavello::test {

// Makes home, data, config, cache, tmp and runtime (mode 0700) below the
// account's folder and sets HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME, XDG_RUNTIME_DIR, TMPDIR and LC_ALL (C.UTF-8).
void UsePlayerAccount(const std::string &account);

} // namespace tavello::test

#endif
