// The program's one command-line option: "/ostrin_test_server" or
// "-ostrin_test_server" followed by the base address of the update
// description (a test server in place of the built-in address).
#ifndef TAVELLO_APP_UPDATE_SERVER_OPTION_H
#define TAVELLO_APP_UPDATE_SERVER_OPTION_H

class KvPlayerManager;

// Scans the arguments left after Qt took its own (the program name
// included), each compared whole and case-sensitively; every value found is
// handed to the singleton, so the last one wins. An option in the last
// position has no value and no effect.
void ApplyUpdateServerOption(int argc, char **argv, KvPlayerManager &manager);

#endif
