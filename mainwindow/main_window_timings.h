// The intervals of the main window's timers and its other waits, in one
// table. The program uses the defaults; the end-to-end harness may hand the
// window a scaled copy.
#ifndef TAVELLO_MAINWINDOW_MAIN_WINDOW_TIMINGS_H
#define TAVELLO_MAINWINDOW_MAIN_WINDOW_TIMINGS_H

struct MainWindowTimings {
    int cursorHideMs = 5000;          // hides the cursor in full screen
    int manualSearchHideMs = 5000;    // closes the manual scan after services were found
    int progressHideMs = 5000;        // hides the programme strip
    int volumeHideMs = 5000;          // hides the volume control
    int channelsBtHoverMs = 500;      // hover delay of the channels button
    int moreInfoHoverMs = 500;        // hover delay of the MoreInfo button
    int autoSearchUpdateMs = 0;       // repaint of the automatic scan, next loop pass
    int runTimeMs = 300000;           // writes "RunTime.txt"
    int offlineTimeMs = 3600000;      // records the last online time
    int welcomeMs = 30000;            // leaves the start screen by itself
    int layerHideMs = 15000;          // hides the status layer
    int stickUpdateMs = 5000;         // advances the stick's own update progress
    int stickReportsMs = 20000;       // longest wait for the stick's start reports
    int installerCloseMs = 2000;      // closes the window after the installer started
    int startScreenHideMs = 20;       // hides the start screen after it closed
    int hardwareCheckLimitMs = 10000; // longest wait for the hardware-acceleration checker
    int deviceNotReadyMs = 3000;      // hides "Device Not Ready!"
    int graphResetWindowMs = 10000;   // at most kGraphResetsPerWindow graph resets in it
};

#endif
