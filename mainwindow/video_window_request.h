// The play-control request that hands a native window to the playback
// graph (or tells it that the window changed its size): the handle goes in
// a fresh receiver-heap block that the play-control task frees.
#ifndef TAVELLO_MAINWINDOW_VIDEO_WINDOW_REQUEST_H
#define TAVELLO_MAINWINDOW_VIDEO_WINDOW_REQUEST_H

#include <QWidget>

#include <cstdint>

// Posts command with sizeof(WId) bytes holding handle to the play-control
// task. False when the block cannot be allocated (nothing is posted) or
// the post fails (the block is freed here).
bool PostVideoWindowRequest(uint32_t command, WId handle);

#endif
