// The file "ccamsg.bin" in the data folder. Every operation of the task and
// of the user interface runs under one store lock on the whole image: read
// it, change it, write it to "ccamsg.bin.tmp", flush it and rename it over
// the store, so that no update is lost and a failed write leaves the
// previous file whole.
#ifndef TAVELLO_STICK_CCAMSG_STORE_FILE_H
#define TAVELLO_STICK_CCAMSG_STORE_FILE_H

#include "ccamsg_store.h"

#include <functional>

namespace tavello::ccamsg {

// What an operation did to the image.
enum class StoreChange { Unchanged, Changed, Refused };

// Under the store lock: reads the image, runs change on it and writes it
// back when it changed. 0, or -1 when reading, writing or the change failed.
int updateStore(const std::function<StoreChange(StoreImage &)> &change);
// Under the store lock: reads the image and runs look on it; 0 or -1.
int readStore(const std::function<void(const StoreImage &)> &look);

// Creates a fresh store when there is none, and replaces a damaged one (of
// another size, or with contents the store never holds), which is kept
// under a dated name and reported. 0 with *newNormal telling whether unread normal mail
// waits, or -1 when the store could not be created.
int initStoreFile(bool *newNormal);

} // namespace tavello::ccamsg

#endif
