// Commands of the task "sas": what the proxy's calls and the applications'
// sends turn into. Each command that carries data owns a heap copy, which
// the task frees after handling it.
#ifndef TAVELLO_CIRESOURCE_SAS_COMMANDS_H
#define TAVELLO_CIRESOURCE_SAS_COMMANDS_H

#include <cstdint>

namespace tavello::sas {

enum SasCommandCode : uint32_t {
    SAS_CMD_CONNECT = 0,
    SAS_CMD_APDU_RECEIVED = 1,
    SAS_CMD_CLOSE = 2,
    // An application was registered: sessions that found none get it.
    SAS_CMD_APPLICATION_ADDED = 3,
    SAS_CMD_SEND_MESSAGE = 4,
};

// A queue message: it takes its natural size on the host.
struct SasCommand {
    uint32_t command;
    uint8_t slot;
    uint16_t ssnb;
    uint8_t *data;
    uint32_t length;
};

// The task's id, 0 before SAS_Init.
uint32_t sasTaskId();
void setSasTaskId(uint32_t taskId);

enum class PostResult { Posted, NoMemory, NotPosted };

// Posts a command with a heap copy of the data (none for a null pointer or
// length 0). The copy is freed again when the post fails.
PostResult postSasCommand(uint32_t command, uint8_t slot, uint16_t ssnb, const uint8_t *data,
                          uint32_t length);

void SASSessionOpenReq(uint8_t slot, uint16_t ssnb);
// apdu: exactly one APDU, header and body.
void SasAPDURecv(uint8_t slot, uint16_t ssnb, const uint8_t *apdu, uint32_t length);
void SASSessionCloseReq(uint8_t slot, uint16_t ssnb);

} // namespace tavello::sas

#endif
