/*
 * Scans the argument list once and hands each option's value to the player manager.
 */
#include "update_server_option.h"

#include "kv_player_manager.h"

#include <cstring>

void ApplyUpdateServerOption(int argc, char **argv, KvPlayerManager &manager) {
    if (argc <= 1) {
        return;
    }
    for (int i = 0; i < argc; ++i) {
        const bool option = std::strcmp(argv[i], "/ostrin_test_server") == 0 ||
                            std::strcmp(argv[i], "-ostrin_test_server") == 0;
        if (option && i + 1 < argc) {
            manager.SetUpdateServerUrl(QString::fromLocal8Bit(argv[i + 1]));
            // Steps over the value, so a value that itself reads like the option is not taken as
            // one.
            ++i;
        }
    }
}
