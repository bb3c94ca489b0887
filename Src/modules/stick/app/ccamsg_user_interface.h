// The user interface's side of the conditional-access messages: the store
// operations of its mail views and its mail callback. The callback is
// called without the store lock, so it may use the store itself.
#ifndef TAVELLO_STICK_CCAMSG_USER_INTERFACE_H
#define TAVELLO_STICK_CCAMSG_USER_INTERFACE_H

#include "stick/app/ccamsg.h"

namespace tavello::ccamsg {

void notifyUserInterface(const CaMsgInfo_t &record);
// The record that tells the user interface whether unread mail waits
// (motion type 1) or not (motion type 0).
void notifyMailState(bool unreadMailWaits);

} // namespace tavello::ccamsg

#endif
