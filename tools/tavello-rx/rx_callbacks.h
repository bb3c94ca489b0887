// The controller's callback setters besides the event bus: signal status,
// graph notification, CI menus and enquiries, conditional-access mail,
// guide changes and caption drawing.
#ifndef TAVELLO_TOOLS_RX_CALLBACKS_H
#define TAVELLO_TOOLS_RX_CALLBACKS_H

namespace tavello::rx {

void registerReceiverCallbacks(void *context);

} // namespace tavello::rx

#endif
