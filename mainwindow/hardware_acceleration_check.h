// The outside program "DXVAChecker" beside the player tells whether
// hardware-accelerated video decoding can be used: an exit code of 0 or
// more means yes. It is run once at start, without arguments.
#ifndef TAVELLO_MAINWINDOW_HARDWARE_ACCELERATION_CHECK_H
#define TAVELLO_MAINWINDOW_HARDWARE_ACCELERATION_CHECK_H

#include <QString>

// The checker's path: "DXVAChecker" in the program's folder.
QString HardwareAccelerationCheckerPath();

// Runs the program and returns its exit code; -2 when it cannot be started
// (absent, not executable), -1 when it crashed or did not end within
// limitMs: then it is killed and the time-out is logged, so a hanging
// checker never keeps the player from starting.
int RunHardwareAccelerationCheck(const QString &program, int limitMs);

#endif
