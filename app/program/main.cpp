// Tavello TV Player.
#include "run_player.h"

int main(int argc, char **argv) {
    return RunPlayer(argc, argv);
}
