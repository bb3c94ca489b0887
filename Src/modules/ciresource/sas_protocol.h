// The protocol work of the task "sas", one function per command.
#ifndef TAVELLO_CIRESOURCE_SAS_PROTOCOL_H
#define TAVELLO_CIRESOURCE_SAS_PROTOCOL_H

#include "sas_commands.h"

namespace tavello::sas {

// The checks accept slots 0 and 1; the proxy passes 0 for everything.
inline constexpr uint8_t kMaxSlot = 1;

void ProcessSASConnectCommand(const SasCommand &command);
void ProcessReceiveSASData(const SasCommand &command);
void ProcessCloseSASCommand(const SasCommand &command);
void ProcessSendMessage(const SasCommand &command);
// Connects every session whose connect found no application to bind.
void ProcessApplicationAdded();

// Sends the connect request for the identifier on the session.
void SASSendConnectReqAPDU(uint16_t ssnb, const uint8_t *identifier);

} // namespace tavello::sas

#endif
