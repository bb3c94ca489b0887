// main() of the asset tests: a QApplication on the offscreen platform (the
// tests set QT_QPA_PLATFORM), then the test class.
#ifndef TAVELLO_TESTS_ASSETS_ASSETS_TEST_MAIN_H
#define TAVELLO_TESTS_ASSETS_ASSETS_TEST_MAIN_H

#include "offscreen_screen_leak.h"

#include <QApplication>
#include <QTest>

#define TAVELLO_ASSETS_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char **argv) {                                                              \
        QApplication application(argc, argv);                                                      \
        tavello::desktop::IgnoreOffscreenScreenLeak();                                             \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif
