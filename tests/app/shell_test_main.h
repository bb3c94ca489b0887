// main() of the application shell's tests: the program's own application
// object on the offscreen platform (the tests set QT_QPA_PLATFORM), then
// the test class.
#ifndef TAVELLO_TESTS_APP_SHELL_TEST_MAIN_H
#define TAVELLO_TESTS_APP_SHELL_TEST_MAIN_H

#include "global_application.h"
#include "offscreen_screen_leak.h"

#include <QTest>

#define TAVELLO_SHELL_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char **argv) {                                                              \
        GlobalApplication application(argc, argv);                                                 \
        tavello::desktop::IgnoreOffscreenScreenLeak();                                             \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif
